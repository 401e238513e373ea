// The lookup combo box: links and sources, binding of data and list fields,
// the key and the text kept in step, posting.

#include "grid/DBLookupEh/LookupCombobox.h"

#include "platform/db/DBConsts.h"

#include <algorithm>

namespace {

// The control's own key equality: a comparison that raises is a difference.
bool SameKey(const Variant& A, const Variant& B)
{
    try {
        // An array key (several key fields) never equals a single value, even when the array has
        // one element.
        const bool arrayA = VarIsArray(A), arrayB = VarIsArray(B);
        if (arrayA != arrayB)
            return false;
        if (!arrayA) {
            // Null equals Null and Empty equals Empty, but Null and Empty differ from each other,
            // and either differs from a real value. This keeps nulls out of the plain comparison
            // below.
            if (VarIsNull(A) || VarIsNull(B) || VarIsEmpty(A) || VarIsEmpty(B))
                return (VarIsNull(A) && VarIsNull(B)) || (VarIsEmpty(A) && VarIsEmpty(B));
            return A == B;
        }
        // The bounds must match as well as the length: arrays over 0..1 and 1..2 count as
        // different keys even with the same elements.
        if (VarArrayDimCount(A) != VarArrayDimCount(B) ||
            VarArrayLowBound(A) != VarArrayLowBound(B) ||
            VarArrayHighBound(A) != VarArrayHighBound(B))
            return false;
        // The index counts from 0 whatever the low bound is, so bounds 1..2 give i = 0 and 1.
        // Elements go through the same rules, nested arrays and nulls included.
        for (Integer i = 0; i <= VarArrayHighBound(A) - VarArrayLowBound(A); ++i)
            if (!SameKey(A.GetElement(i), B.GetElement(i)))
                return false;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

// ---- Links and the drop-down box -------------------------------------------------------------

TListSourceLinkEh::TListSourceLinkEh(TCustomDBLookupComboboxEh* AControl) : FControl(AControl)
{
    SetVisualControl(true);
}

void TListSourceLinkEh::ActiveChanged()
{
    // FControl is null once Detach has run, so a notice sent while the control is being destroyed
    // is dropped.
    if (FControl)
        FControl->UpdateListFields();
}

void TListSourceLinkEh::LayoutChanged()
{
    if (FControl)
        FControl->UpdateListFields();
}

void TListSourceLinkEh::DataSetChanged()
{
    // ListLinkDataChanged is an empty virtual here; a descendant overrides it to react to changes
    // in the list's data.
    if (FControl)
        FControl->ListLinkDataChanged();
}

TLookupComboboxDropDownBoxEh::TLookupComboboxDropDownBoxEh(TPersistent* AOwner)
    : TColumnDropDownBoxEh(AOwner)
{
    SetRows(7);
}

void TLookupComboboxDropDownBoxEh::Publish(TPublisher<TLookupComboboxDropDownBoxEh>& p)
{
    using B = TLookupComboboxDropDownBoxEh;
    p.Property("Align", &B::GetAlign, &B::SetAlign).Default(daLeft);
    p.Property("AutoDrop", &B::GetAutoDrop, &B::SetAutoDrop).Default(false);
    // Must agree with the 7 set in the constructor, so that the published default is what a new
    // box really has.
    p.Property("Rows", &B::GetRows, &B::SetRows).Default(7);
    p.Property("ShowTitles", &B::GetShowTitles, &B::SetShowTitles).Default(false);
    p.Property("Sizable", &B::GetSizable, &B::SetSizable).Default(false);
    p.Property("SpecRow", &B::GetSpecRow, &B::SetSpecRow);
    p.Property("Width", &B::GetWidth, &B::SetWidth).Default(0);
}

// ---- Construction ----------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TCustomDBLookupComboboxEh)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(EM_REPLACESEL, EMReplaceSel)
STATION_MESSAGE(WM_CHAR, WMChar)
STATION_MESSAGE(WM_CUT, WMCut)
STATION_MESSAGE(WM_KEYDOWN, WMKeyDown)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_PASTE, WMPaste)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE_MAP_END

TCustomDBLookupComboboxEh::TCustomDBLookupComboboxEh(TComponent* AOwner)
    : TCustomDBEditEh(AOwner)
{
    // A virtual call made while the base constructor runs cannot reach this class's
    // CreateEditButton, so the button is made again here.
    RecreateEditButton();
    // The data field may name several fields; the key is then an array with one element for each.
    GetDataLink()->SetMultiFields(true);
    FLookupSource = new TDataSource(this);
    FListLink = std::make_unique<TListSourceLinkEh>(this);
    // Null rather than Empty, which SameKey would tell apart: a control with nothing bound gets
    // Null from DataChanged, and that must not count as a change of key.
    FKeyValue = Null();
    FDataList = new TPopupDataGridEh(this);
    FDataList->SetParent(this);
    FDataList->SetVisible(false);
    FDataList->SetCtl3D(true);
    FDataList->SetParentCtl3D(false);
    FDataList->OnMouseCloseUp =
        TCloseUpEventEh(this, &TCustomDBLookupComboboxEh::ListMouseCloseUp);
    FDataList->OnKeyValueChangedByUser =
        TNotifyEvent(this, &TCustomDBLookupComboboxEh::DataListKeyValueChanged);
    FDropDownBox = std::make_unique<TLookupComboboxDropDownBoxEh>(this);
    FDropDownBox->GetSpecRow()->OnChanged =
        TNotifyEvent(this, &TCustomDBLookupComboboxEh::SpecRowChanged);
    UpdateReadOnly();
}

TCustomDBLookupComboboxEh::~TCustomDBLookupComboboxEh()
{
    // Detached first, so that notices the link sends while it goes no longer reach the control.
    FListLink->Detach();
    FListLink.reset();
    FDropDownBox.reset();
}

void TCustomDBLookupComboboxEh::Publish(TPublisher<TCustomDBLookupComboboxEh>& p)
{
    p.Interface<ILookupGridOwner>();
}

void TDBLookupComboboxEh::Publish(TPublisher<TDBLookupComboboxEh>& p)
{
    using C = TDBLookupComboboxEh;
    p.Property("DataField", &C::GetDataFieldName, &C::SetDataFieldName);
    p.Property("DataSource", &C::GetDataSource, &C::SetDataSource);
    p.Property("DropDownBox", &C::GetDropDownBox, &C::SetDropDownBox);
    p.Property("KeyField", &C::GetKeyFieldName, &C::SetKeyFieldName);
    p.Property("ListField", &C::GetListFieldName, &C::SetListFieldName);
    // The defaults of ListFieldIndex and Style repeat the member initialisers in the header;
    // change both places together.
    p.Property("ListFieldIndex", &C::GetListFieldIndex, &C::SetListFieldIndex).Default(0);
    p.Property("ListSource", &C::GetListSource, &C::SetListSource);
    p.Property("Style", &C::GetStyle, &C::SetStyle).Default(csDropDownListEh);
    p.Property("OnCloseUp", &C::OnCloseUp);
    p.Property("OnDropDownBoxCheckButton", &C::GetOnDropDownBoxCheckButton, &C::SetOnDropDownBoxCheckButton);
    p.Property("OnDropDownBoxDrawColumnCell", &C::GetOnDropDownBoxDrawColumnCell, &C::SetOnDropDownBoxDrawColumnCell);
    p.Property("OnDropDownBoxGetCellParams", &C::GetOnDropDownBoxGetCellParams, &C::SetOnDropDownBoxGetCellParams);
    p.Property("OnDropDownBoxSortMarkingChanged", &C::GetOnDropDownBoxSortMarkingChanged, &C::SetOnDropDownBoxSortMarkingChanged);
    p.Property("OnDropDownBoxTitleBtnClick", &C::GetOnDropDownBoxTitleBtnClick, &C::SetOnDropDownBoxTitleBtnClick);
    p.Property("OnDropDown", &C::OnDropDown);
    p.Property("OnKeyValueChanged", &C::OnKeyValueChanged);
    p.Property("OnNotInList", &C::OnNotInList);
}

HRESULT TCustomDBLookupComboboxEh::QueryInterface(const TGUID& IID, void** Obj)
{
    return QueryInterfaceOf(this, IID, Obj);
}

TEditButtonEh* TCustomDBLookupComboboxEh::CreateEditButton()
{
    return new TVisibleEditButtonEh(this);
}

void TCustomDBLookupComboboxEh::SetDropDownBoxListSource(TDataSource* Source)
{
    // Asks to be told when the source is freed; Notification then clears the reference.
    if (Source)
        Source->FreeNotification(this);
}

void TCustomDBLookupComboboxEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDBEditEh::Notification(AComponent, Operation);
    // A notice can come before the constructor has made the drop-down box, and the code below
    // needs the box.
    if (Operation != opRemove || !FDropDownBox)
        return;
    if (AComponent == FListSourceValue) {
        SetListSource(nullptr);
    } else if (AComponent == FDropDownBox->GetListSource()) {
        // The restricted list is gone, so the control falls back to its full list and is reset.
        FDropDownBox->SetListSource(nullptr);
        Reset();
    }
}

void TCustomDBLookupComboboxEh::Loaded()
{
    TCustomDBEditEh::Loaded();
    // SpecRowChanged does nothing while the component loads, so the list gets its special row here
    // instead.
    FDataList->SetSpecRow(FDropDownBox->GetSpecRow());
}

// ---- Sources ---------------------------------------------------------------------------------

TDataSource* TCustomDBLookupComboboxEh::UsedListSource()
{
    TDataSource* restricted = FDropDownBox ? FDropDownBox->GetListSource() : nullptr;
    // The drop-down box may have a list source of its own, used at run time while the control has
    // the focus. Without the focus the full list serves, so a key outside the restricted list
    // still finds its text.
    if (Focused() && restricted && !GetComponentState().Contains(csDesigning))
        return restricted;
    return FLookupMode ? FLookupSource : FListSourceValue;
}

TDataSource* TCustomDBLookupComboboxEh::FullListSource()
{
    // Same choice as the last line of UsedListSource, but the focus and the box's own source play
    // no part.
    return FLookupMode ? FLookupSource : FListSourceValue;
}

bool TCustomDBLookupComboboxEh::SpecListMode()
{
    TDataSource* used = UsedListSource();
    // Compares sources, not focus: it also holds without the focus when the full list and the box
    // use the same source.
    return used && used == FDropDownBox->GetListSource();
}

void TCustomDBLookupComboboxEh::UpdateListLinkDataSource()
{
    FListLink->SetDataSource(UsedListSource());
}

void TCustomDBLookupComboboxEh::SetFocused(bool Value)
{
    TCustomDBEditEh::SetFocused(Value);
    // UsedListSource depends on the focus, so the link may have to move between the restricted and
    // the full list whenever the focus changes.
    UpdateListLinkDataSource();
}

void TCustomDBLookupComboboxEh::SetListSource(TDataSource* Value)
{
    // In lookup mode the list comes from the lookup field, so setting a source by hand raises an
    // error.
    CheckNotLookup();
    // Stored before the link is updated, because UsedListSource reads this member.
    FListSourceValue = Value;
    UpdateListLinkDataSource();
    if (Value)
        Value->FreeNotification(this);
}

void TCustomDBLookupComboboxEh::CheckNotCircular()
{
    // A list that depends on the control's own data source would move with the record whose key is
    // being looked up in it. An inactive list is not checked; UpdateListFields checks again when
    // it opens.
    TDataSet* list = FListLink->GetActive() ? FListLink->GetDataSet() : nullptr;
    if (list && GetDataSource() && list->IsLinkedTo(GetDataSource()))
        DatabaseError(SCircularDataLink, this);
}

void TCustomDBLookupComboboxEh::CheckNotLookup()
{
    if (FLookupMode)
        DatabaseError(SPropDefByLookup, this);
    if (GetDataLink()->GetDataSourceFixed())
        DatabaseError(SDataSourceFixed, this);
}

// ---- Data side -------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::SetDataField(const String& Value)
{
    if (Value == FDataFieldName)
        return;
    FDataFieldName = Value;
    UpdateDataFields();
}

void TCustomDBLookupComboboxEh::ActiveChanged()
{
    TCustomDBEditEh::ActiveChanged();
    UpdateDataFields();
}

void TCustomDBLookupComboboxEh::UpdateDataFields()
{
    // Changing the link's field name or resetting it below can lead back here; the nested call
    // returns at once and the outer one finishes the work.
    if (FUpdateDataFieldsLock)
        return;
    FUpdateDataFieldsLock = true;
    try {
        // Emptied before anything can fail, so a closed dataset or an empty field name leaves no
        // pointers to old fields behind.
        FDataFields.clear();
        FDataKeyFields.clear();
        FDataKeyFieldNames.clear();
        TFieldDataLinkEh* link = GetDataLink();
        TDataSet* data = link->GetDataSet();
        if (data && data->GetActive() && !FDataFieldName.empty()) {
            CheckNotCircular();
            FDataFields = GetFieldsProperty(data, this, FDataFieldName);
            // For a lookup field the stored key is in its key fields, not in the field itself.
            // With a lookup field CustName over CustNo, FDataFields holds CustName, FDataKeyFields
            // holds CustNo, and the link below is bound to CustNo.
            if (FDataFields.size() == 1 && FDataFields[0]->GetFieldKind() == fkLookup)
                FDataKeyFields = GetFieldsProperty(data, this, FDataFields[0]->GetKeyFields());
            else
                FDataKeyFields = FDataFields;
            FDataKeyFieldNames = JoinFieldNamesEh(FDataKeyFields);
        }
        // Comes after the fields are resolved, since SetLookupMode reads FDataFields[0], and
        // before the key-text state and the read-only state are worked out.
        SetLookupMode(FDataFields.size() == 1 && FDataFields[0]->GetFieldKind() == fkLookup);
        // With no key fields resolved, the link keeps the name as it was given.
        link->SetFieldName(FDataKeyFieldNames.empty() ? FDataFieldName : FDataKeyFieldNames);
        UpdateKeyTextIndependent();
        UpdateReadOnly();
        UpdateEditButtonControlsState();
        // A plain edit keeps its own text and has no record to read it from, so it is not reset.
        if (!FKeyTextIndependent)
            link->Reset();
    } catch (...) {
        // Without this, one failure, such as an unknown field name, would make later calls return
        // at the lock.
        FUpdateDataFieldsLock = false;
        throw;
    }
    FUpdateDataFieldsLock = false;
}

void TCustomDBLookupComboboxEh::SetLookupMode(bool Value)
{
    if (FLookupMode == Value)
        return;
    if (Value) {
        TField* field = FDataFields[0];
        FDataKeyFields = GetFieldsProperty(field->GetDataSet(), this, field->GetKeyFields());
        FLookupSource->SetDataSet(field->GetLookupDataSet());
        // Set directly: SetKeyFieldName would rebuild the list fields before the mode and the link
        // are ready.
        FKeyFieldName = field->GetLookupKeyFields();
        // Must be true before UsedListSource is called, which otherwise returns the ordinary list
        // source.
        FLookupMode = true;
        FListLink->SetDataSource(UsedListSource());
    } else {
        // The link lets go first, so that no rebuild of the list fields runs against a
        // half-cleared lookup setup.
        FListLink->SetDataSource(nullptr);
        FLookupMode = false;
        FKeyFieldName.clear();
        FLookupSource->SetDataSet(nullptr);
        FDataKeyFields = FDataFields;
    }
}

// ---- List side -------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::SetKeyFieldName(const String& Value)
{
    CheckNotLookup();
    if (Value == FKeyFieldName)
        return;
    FKeyFieldName = Value;
    // The popup list keeps its own copy of the name; both must name the same key.
    FDataList->SetKeyFieldName(Value);
    UpdateListFields();
}

void TCustomDBLookupComboboxEh::SetListFieldName(const String& Value)
{
    if (Value == FListFieldName)
        return;
    FListFieldName = Value;
    FDataList->SetListFieldName(Value);
    UpdateListFields();
}

void TCustomDBLookupComboboxEh::ChooseDisplayField()
{
    TDataSet* list = FListLink->GetDataSet();
    if (FLookupMode) {
        // In lookup mode the lookup field decides what is shown, and ListFieldIndex is ignored. If
        // ListField names City and the result field is Name, the list fields become Name, City.
        FDisplayField = list->FieldByName(FDataFields[0]->GetLookupResultField());
        if (std::find(FListFields.begin(), FListFields.end(), FDisplayField) == FListFields.end())
            FListFields.insert(FListFields.begin(), FDisplayField);
        return;
    }
    // With no list field named, the key itself is shown.
    if (FListFields.empty())
        FListFields = FKeyFields;
    const auto count = static_cast<Integer>(FListFields.size());
    // An index out of range falls back to the first field: with three list fields, index 2 takes
    // the third, while 3 or -1 takes the first.
    FDisplayField = FListFieldIndex >= 0 && FListFieldIndex < count
                        ? FListFields[static_cast<std::size_t>(FListFieldIndex)]
                        : FListFields[0];
}

void TCustomDBLookupComboboxEh::UpdateListFields()
{
    // The fields stay as they are while the list is dropped down.
    if (FListVisible)
        return;
    // Cleared before the names are resolved: if that raises, the control is left inactive with no
    // display field, not half bound to old fields.
    FListActive = false;
    UpdateEditButtonControlsState();
    FDisplayField = nullptr;
    FListFields.clear();
    if (FListLink->GetActive() && !FKeyFieldName.empty()) {
        CheckNotCircular();
        TDataSet* list = FListLink->GetDataSet();
        // Key fields come before ChooseDisplayField, which falls back on them when there are no
        // list fields.
        FKeyFields = GetFieldsProperty(list, this, FKeyFieldName);
        FListFields = GetFieldsProperty(list, this, FListFieldName);
        ChooseDisplayField();
        FListActive = true;
    }
    UpdateKeyTextIndependent();
    UpdateReadOnly();
    UpdateEditButtonControlsState();
    // Rebinding is not an edit by the user, so the modified state is remembered here and put back
    // on both the control and the link after the text is set.
    const bool modified = GetModified();
    if (!FKeyTextIndependent) {
        if (FListActive)
            SetTextFromKey(LocateKey());
        else
            SetEditText(GetComponentState().Contains(csDesigning) ? GetName() : String());
    }
    if (GetModified() != modified) {
        SetModified(modified);
        GetDataLink()->SetModified(modified);
    }
    Invalidate();
}

// ---- Key value -------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::SetKeyValue(const Variant& Value)
{
    // An equal key stops here: nothing is marked modified and OnKeyValueChanged is not raised.
    if (SameKey(Value, FKeyValue))
        return;
    FKeyValue = Value;
    KeyValueChanged();
}

bool TCustomDBLookupComboboxEh::SpecRowStandsForKey()
{
    TSpecRowEh* row = FDropDownBox->GetSpecRow();
    // The row stands for the key when it is visible and has the key's value, or when it is set to
    // cover keys missing from the list. A null key is never located, so the second case takes it
    // in too. LocateKey may move the list's cursor.
    return row->GetVisible() &&
           (VarEquals(FKeyValue, row->GetValue()) || (row->GetShowIfNotInKeyList() && !LocateKey()));
}

String TCustomDBLookupComboboxEh::SpecRowText()
{
    return FDropDownBox->GetSpecRow()->GetCellText(FListFieldIndex);
}

void TCustomDBLookupComboboxEh::KeyValueChanged()
{
    GetDataLink()->Modified();
    // Loading a record comes through here as well; DataChanged clears this flag again at its end.
    SetModified(true);
    if (!FKeyTextIndependent) {
        if (FListActive) {
            // A key that is not found, or that belongs to the special row, leaves the text alone
            // here; DataChanged and SelectKeyValue settle those cases after SetKeyValue returns.
            if (LocateKey() && !FDropDownBox->GetSpecRow()->LocateKey(FKeyValue))
                SetEditText(FDisplayField->GetDisplayText());
        } else if (GetComponentState().Contains(csDesigning)) {
            SetEditText(GetName());
        }
    }
    // Keeps the dropped list on the same key as the edit.
    if (FListVisible)
        FDataList->SetKeyValue(FKeyValue);
    if (FStyle == csDropDownListEh && HandleAllocated())
        SelectAll();
    // Raised last, so the handler sees the new key and any text set for it.
    if (OnKeyValueChanged)
        OnKeyValueChanged(this);
}

bool TCustomDBLookupComboboxEh::CompatibleVarValue(const TFieldsArrEh& AFieldsArr,
                                                   const Variant& AValue)
{
    // With a single key field any value will do. Two fields need an array of two elements: bounds
    // 0..1 give 1 - 0 + 1 = 2, while a plain value or Null is refused.
    if (AFieldsArr.size() <= 1)
        return true;
    return VarIsArray(AValue) && VarArrayHighBound(AValue) - VarArrayLowBound(AValue) + 1 ==
                                     static_cast<Integer>(AFieldsArr.size());
}

bool TCustomDBLookupComboboxEh::LocateKey()
{
    // A copy is searched for and put back on success, so that whatever reacts to the list's move
    // cannot leave another key in its place.
    const Variant key = FKeyValue;
    try {
        TDataSet* list = FListLink->GetDataSet();
        // A null, empty or wrongly sized key counts as not found, and the list's cursor is not
        // moved for it.
        if (VarIsNull(key) || VarIsEmpty(key) || !list || !list->GetActive() ||
            !CompatibleVarValue(FKeyFields, key))
            return false;
        // On the key's record already: nothing to look for.
        if (!VarEquals(list->GetFieldValues(FKeyFieldName), key) &&
            !list->Locate(FKeyFieldName, key, TLocateOptions{}))
            return false;
        FKeyValue = key;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TCustomDBLookupComboboxEh::LocateDataSourceKey(TDataSource* Source)
{
    TDataSet* data = Source ? Source->GetDataSet() : nullptr;
    // The field count comes from the bound list but the search runs in Source, so both datasets
    // need the same key field names. Unlike in LocateKey, an exception from the search goes on to
    // the caller.
    if (!data || VarIsNull(FKeyValue) || VarIsEmpty(FKeyValue) || !data->GetActive() ||
        !CompatibleVarValue(FKeyFields, FKeyValue))
        return false;
    return data->Locate(FKeyFieldName, FKeyValue, TLocateOptions{});
}

// The text after a key change: the display text when located, the special
// row's when it stands for the key, else empty.
void TCustomDBLookupComboboxEh::SetTextFromKey(bool Located)
{
    // The special row wins even when a record with the same key was found.
    if (SpecRowStandsForKey())
        SetEditText(SpecRowText());
    else if (Located)
        SetEditText(FDisplayField->GetDisplayText());
    else
        SetEditText(String());
}

void TCustomDBLookupComboboxEh::DataChanged()
{
    TFieldDataLinkEh* link = GetDataLink();
    // The value is typed text that matched no key, as UpdateData stored it. It is shown as it is,
    // and the list is then searched for it.
    if (DataIndepended() && FIndependentValueIsText) {
        const String text = VarToStr(link->GetIndependentValue());
        SetEditText(text);
        LocateStr(text, false);
        SetModified(false);
        return;
    }
    TDataSet* data = link->GetDataSet();
    // The key comes from the current record if the fields are bound, from the link's own value
    // without a data source, and is Null otherwise.
    if (data && data->GetActive() && !FDataKeyFields.empty())
        SetKeyValue(DataSetKeyValuesEh(data, FDataKeyFieldNames));
    else if (DataIndepended())
        SetKeyValue(link->GetIndependentValue());
    else
        SetKeyValue(Null());
    // Needed after SetKeyValue, which does nothing for an equal key and leaves the text alone for
    // one it cannot find.
    if (FListActive) {
        // While focused on a restricted list, the record's key may be missing from it. If the list
        // holds only current customers and the record has an older one, the name is read from the
        // full list, through the field of the same name. This moves the full list's cursor.
        if (Focused() && SpecListMode() && LocateDataSourceKey(FullListSource())) {
            TField* full =
                FullListSource()->GetDataSet()->FindField(FDisplayField->GetFieldName());
            SetEditText(full ? full->GetDisplayText() : String());
        } else if (SpecRowStandsForKey()) {
            SetEditText(SpecRowText());
        } else if (!LocateKey()) {
            SetEditText(String());
        }
    }
    // SetKeyValue marked the control as modified, but showing a record's value is not an edit.
    SetModified(false);
}

void TCustomDBLookupComboboxEh::InternalSetText(const String& AText)
{
    if (FKeyTextIndependent) {
        TCustomDBEditEh::InternalSetText(AText);
        return;
    }
    // Only the editable style keeps text that may not be in the list; in the other style the
    // outcome rests on LocateStr alone.
    if (FStyle == csDropDownEh)
        TCustomDBEditEh::InternalSetText(AText);
    LocateStr(AText, false);
}

// ---- Posting ---------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::UpdateData()
{
    TDataSet* list = FListLink->GetDataSet();
    // The event is raised when no record's display field equals the whole text, ignoring case.
    // Both searches move the list's cursor.
    if (FListActive && OnNotInList && list &&
        !list->Locate(FDisplayField->GetFieldName(), Variant(GetText()),
                      TLocateOptions{loCaseInsensitive})) {
        bool recheck = false;
        OnNotInList(this, GetText(), recheck);
        // The handler may have added the text to the list. If it asks for a recheck and the text
        // is now found, that record's key becomes the value to post.
        if (recheck && list->Locate(FDisplayField->GetFieldName(), Variant(GetText()),
                                    TLocateOptions{loCaseInsensitive}))
            SetKeyValue(list->GetFieldValues(FKeyFieldName));
    }
    ValidateEdit();
    // True ends the posting here: no value is written and the modified flag stays as it is.
    if (PostDataEvent())
        return;
    TFieldDataLinkEh* link = GetDataLink();
    // Text is kept in place of a key only with no data source, an open list, the editable style
    // and no visible special row. Typing Smith with no such key located then stores the text
    // Smith; an empty text stores the key.
    const bool asText = DataIndepended() && FListActive && !LocateKey() && !GetText().empty() &&
                        FStyle == csDropDownEh && !FDropDownBox->GetSpecRow()->GetVisible();
    // Set before the value, since DataChanged reads it to tell text from a key if setting the
    // value calls back.
    FIndependentValueIsText = asText;
    link->SetValue(asText ? Variant(GetText()) : FKeyValue);
    SetModified(false);
}

void TCustomDBLookupComboboxEh::SelectKeyValue(const Variant& Value)
{
    TFieldDataLinkEh* link = GetDataLink();
    if (FDataKeyFields.empty()) {
        SetKeyValue(Value);
        // Without bound fields the key is posted at once, unless a posting is already running,
        // which this call would otherwise start again from within.
        if (!GetDataPosting()) {
            try {
                UpdateData();
            } catch (...) {
                // A failed posting resets the link before the exception goes on.
                link->Reset();
                throw;
            }
        }
    } else if (link->Edit()) {
        // Written only if the dataset agrees to be edited. FKeyValue is not set here; the changed
        // fields bring it back through DataChanged.
        link->GetDataSet()->SetFieldValues(FDataKeyFieldNames, Value);
    }
    // The old text must not stay beside a key that neither a record nor the special row stands
    // for.
    if (FListActive && !LocateKey() && !SpecRowStandsForKey())
        SetEditText(String());
}

// ---- Other operations ------------------------------------------------------------------------

bool TCustomDBLookupComboboxEh::CanModify(bool TryEdit)
{
    // Without a list there is nothing to choose from, so a bound control cannot be changed until
    // its list is active; a plain edit needs no list.
    if (!(FKeyTextIndependent || FListActive) || GetReadOnly())
        return false;
    if (!GetDataSource())
        return true;
    if (FDataKeyFields.empty())
        return false;
    // One read-only key field is enough to refuse, as the key is written as a whole.
    if (!std::all_of(FDataKeyFields.begin(), FDataKeyFields.end(),
                     [](TField* field) { return field->GetCanModify(); }))
        return false;
    // With TryEdit the call has an effect: it asks the link to go into editing. Without it the
    // answer is just a test.
    return TryEdit ? GetDataLink()->Edit() : true;
}

bool TCustomDBLookupComboboxEh::ButtonEnabled()
{
    return TCustomDBEditEh::ButtonEnabled() &&
           (FListActive || OnButtonClick || OnButtonDown);
}

void TCustomDBLookupComboboxEh::UpdateReadOnly()
{
    // Typing needs both the editable style and a link that is editing, so this is called again
    // after a change of style or binding.
    SetControlReadOnly(!(FStyle == csDropDownEh && GetDataLink()->GetEditing()));
}

void TCustomDBLookupComboboxEh::SetStyle(TDBLookupComboboxEhStyle Value)
{
    FStyle = Value;
    UpdateReadOnly();
}

void TCustomDBLookupComboboxEh::UpdateKeyTextIndependent()
{
    // While ClearDataProps empties the properties one by one, the state it has set must hold.
    if (FClearingDataProps)
        return;
    FKeyTextIndependent = !GetDataSource() && FDataFieldName.empty() && !FListSourceValue &&
                          FListFieldName.empty() && FKeyFieldName.empty();
}

void TCustomDBLookupComboboxEh::ClearDataProps()
{
    // Set first, so that the rebuilds caused by the setters below leave the text alone.
    FKeyTextIndependent = true;
    FClearingDataProps = true;
    try {
        SetDataSource(nullptr);
        // Clearing the data field also ends lookup mode, in which SetListSource below would raise
        // an error.
        SetDataField(String());
        FKeyFieldName.clear();
        SetListFieldName(String());
        SetListSource(nullptr);
    } catch (...) {
        FClearingDataProps = false;
        throw;
    }
    FClearingDataProps = false;
    // Worked out anew now that the freeze is over and the properties are empty.
    UpdateKeyTextIndependent();
}

TAlignment TCustomDBLookupComboboxEh::DefaultAlignment()
{
    return FKeyTextIndependent ? TCustomDBEditEh::DefaultAlignment() : taLeftJustify;
}

bool TCustomDBLookupComboboxEh::IsValidChar(Char InputChar)
{
    // Typed characters go against the shown text, so the display field judges them: letters are
    // fine for a name even if the key is a number.
    if (FListActive && FDisplayField)
        return FDisplayField->IsValidChar(InputChar);
    return TCustomDBEditEh::IsValidChar(InputChar);
}

String TCustomDBLookupComboboxEh::GetDisplayTextForPaintCopy()
{
    if (GetComponentState().Contains(csDesigning) && !GetDataLink()->GetActive())
        return GetName();
    // Painting a copy may concern another record than the one the edit holds, so the key is read
    // from the dataset instead of FKeyValue. The search moves the list's cursor.
    if (GetControlState().Contains(csPaintCopy) && GetDataFieldObject() && FListLink->GetActive()) {
        TDataSet* data = GetDataLink()->GetDataSet();
        TDataSet* list = FListLink->GetDataSet();
        if (data && list &&
            list->Locate(FKeyFieldName, DataSetKeyValuesEh(data, FDataKeyFieldNames),
                         TLocateOptions{}))
            return FDisplayField->GetDisplayText();
        return String();
    }
    return GetText();
}

Integer TCustomDBLookupComboboxEh::GetListFieldsWidth()
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SIZE zero{0, 0};
    GetTextExtentPoint32(dc, "0", 1, &zero);
    // The old font goes back before the screen's device context is released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    Integer width = 0;
    // Each field takes its display width in "0" characters plus 4 pixels. For width 10, a "0" of 8
    // pixels and no overhang that is 10 * 8 + 4 = 84.
    for (TField* field : FListFields)
        width += field->GetDisplayWidth() * (zero.cx - tm.tmOverhang) + tm.tmOverhang + 4;
    return width;
}

void TCustomDBLookupComboboxEh::SpecRowChanged(TObject*)
{
    // The row's properties arrive one at a time during loading; Loaded hands over the finished
    // row.
    if (GetComponentState().Contains(csLoading))
        return;
    // The key and its text are settled first, as the row may now stand for the key or have ceased
    // to; then the list side is rebuilt and the popup gets the row.
    DataChanged();
    UpdateListFields();
    FDataList->SetSpecRow(FDropDownBox->GetSpecRow());
}

// All of the text selected, the caret at its start: a long text shows its
// beginning.
void TCustomDBLookupComboboxEh::SelectAll()
{
    if (HandleAllocated())
        SendMessage(GetHandle(), EM_SETSEL, static_cast<WPARAM>(MaxInt), 0);
}
