#pragma once
// TCustomDBLookupComboboxEh: a data-aware edit that stores a key in its data
// field(s) and shows the text of the key's record in a list dataset. Three
// binding states:
//
//   state                 when                               the text
//   key-text independent  nothing bound (no source, fields)  its own, a plain edit
//   bound to a list       list fields resolved (ListActive)  the key's record's display
//                                                            text, the special row's, or ""
//   data-independent      no data source                     as bound; in csDropDownEh a
//                                                            text not in the list may be
//                                                            kept instead of a key
//
// Style csDropDownListEh: the edit is read-only, typed characters search the
// list and a click drops it; csDropDownEh: the text is editable and
// completed from the list. The drop-down is a TPopupDataGridEh the control
// owns for its life; the control keeps the focus and forwards keys and
// wheel turns to it.
//
// Sources: LookupCombobox.cpp (binding, key and text, posting),
// LookupComboboxInput.cpp (typing, keys, mouse, drop-down and close-up).

#include "grid/DBCtrlsEh/DBComboBox.h"
#include "grid/DBGridEh/DropDownBox.h"
#include "grid/DBLookupGridsEh/PopupDataGrid.h"

#include <memory>

class TCustomDBLookupComboboxEh;

STATION_ENUM(TDBLookupComboboxEhStyle, csDropDownListEh, csDropDownEh)

// The list link: the list's opening, closing and field changes rebind.
class TListSourceLinkEh : public TDataLink {
    STATION_CLASS(TListSourceLinkEh, TDataLink)

public:
    explicit TListSourceLinkEh(TCustomDBLookupComboboxEh* AControl);
    void Detach() { FControl = nullptr; }

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;

private:
    TCustomDBLookupComboboxEh* FControl; // borrowed; nil once the control goes
};

// The drop-down settings of the combo box (Rows 7 unless set).
class TLookupComboboxDropDownBoxEh : public TColumnDropDownBoxEh {
    STATION_CLASS(TLookupComboboxDropDownBoxEh, TColumnDropDownBoxEh)

public:
    explicit TLookupComboboxDropDownBoxEh(TPersistent* AOwner);
    static void Publish(TPublisher<TLookupComboboxDropDownBoxEh>& p);
};

class TCustomDBLookupComboboxEh : public TCustomDBEditEh, public ILookupGridOwner {
    STATION_CLASS(TCustomDBLookupComboboxEh, TCustomDBEditEh)
    STATION_MESSAGES(TCustomDBLookupComboboxEh)

public:
    explicit TCustomDBLookupComboboxEh(TComponent* AOwner);
    ~TCustomDBLookupComboboxEh() override;
    static void Publish(TPublisher<TCustomDBLookupComboboxEh>& p);

    HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    // ---- ILookupGridOwner ----------------------------------------------------------------
    void SetDropDownBoxListSource(TDataSource* Source) override;
    TCustomDBGridEh* GetLookupGrid() override { return FDataList; }
    TDBLookupGridEhOptions GetOptions() override { return FDataList->GetLookupOptions(); }
    void SetOptions(TDBLookupGridEhOptions Value) override { FDataList->SetLookupOptions(Value); }

    // ---- Virtual operations, in slot order -------------------------------------------------
    virtual bool CanModify(bool TryEdit);
    virtual bool CompatibleVarValue(const TFieldsArrEh& AFieldsArr, const Variant& AValue);
    virtual Integer GetListFieldsWidth();
    virtual bool LocateStr(const String& Str, bool PartialKey);
    virtual bool LocateDataSourceKey(TDataSource* Source);
    virtual bool SpecListMode();
    virtual void KeyValueChanged();
    virtual void ListLinkDataChanged() {}
    virtual void ProcessSearchStr(const String& Str);
    virtual void SelectKeyValue(const Variant& Value);
    virtual void SpecRowChanged(TObject* Sender);
    virtual void UpdateDataFields();
    virtual void UpdateListFields();
    virtual void UpdateListLinkDataSource();
    virtual bool LocateKey();
    virtual void SelectAll();

    // ---- Properties ----------------------------------------------------------------------
    String GetDataField() override { return FDataFieldName; }
    void SetDataField(const String& Value) override;
    const String& GetDataFieldName() const { return FDataFieldName; }
    void SetDataFieldName(const String& Value) { SetDataField(Value); }
    String GetKeyFieldName() const { return FLookupMode ? String() : FKeyFieldName; }
    void SetKeyFieldName(const String& Value);
    const String& GetListFieldName() const { return FListFieldName; }
    void SetListFieldName(const String& Value);
    Integer GetListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(Integer Value) { FListFieldIndex = Value; }
    TDataSource* GetListSource() const { return FLookupMode ? nullptr : FListSourceValue; }
    void SetListSource(TDataSource* Value);
    TLookupComboboxDropDownBoxEh* GetDropDownBox() const { return FDropDownBox.get(); }
    void SetDropDownBox(TLookupComboboxDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }
    TDBLookupComboboxEhStyle GetStyle() const { return FStyle; }
    void SetStyle(TDBLookupComboboxEhStyle Value);
    const Variant& GetKeyValue() const { return FKeyValue; }
    void SetKeyValue(const Variant& Value);

    // ---- Public operations -------------------------------------------------------------------
    TField* GetDataFieldObject() const { return FDataFields.empty() ? nullptr : FDataFields[0]; }
    TPopupDataGridEh* GetDataList() const { return FDataList; }
    // The list's own events, read and written in the list.
    TCheckTitleEhBtnEvent GetOnDropDownBoxCheckButton() const { return FDataList->OnCheckButton; }
    void SetOnDropDownBoxCheckButton(TCheckTitleEhBtnEvent Value) { FDataList->OnCheckButton = Value; }
    TDrawColumnEhCellEvent GetOnDropDownBoxDrawColumnCell() const { return FDataList->OnDrawColumnCell; }
    void SetOnDropDownBoxDrawColumnCell(TDrawColumnEhCellEvent Value) { FDataList->OnDrawColumnCell = Value; }
    TGetCellEhParamsEvent GetOnDropDownBoxGetCellParams() const { return FDataList->OnGetCellParams; }
    void SetOnDropDownBoxGetCellParams(TGetCellEhParamsEvent Value) { FDataList->OnGetCellParams = Value; }
    TNotifyEvent GetOnDropDownBoxSortMarkingChanged() const { return FDataList->OnSortMarkingChanged; }
    void SetOnDropDownBoxSortMarkingChanged(TNotifyEvent Value) { FDataList->OnSortMarkingChanged = Value; }
    TTitleEhClickEvent GetOnDropDownBoxTitleBtnClick() const { return FDataList->OnTitleBtnClick; }
    void SetOnDropDownBoxTitleBtnClick(TTitleEhClickEvent Value) { FDataList->OnTitleBtnClick = Value; }
    void ClearDataProps();
    void SelectNextValue(bool Up);
    // The displayed text, without locating.
    void SetEditText(const String& Text) { TCustomDBEditEh::InternalSetText(Text); }
    TDataSource* UsedListSource();
    TDataSource* FullListSource();
    void CheckNotCircular();
    void CheckNotLookup();
    void UpdateKeyTextIndependent();
    void UpdateReadOnly();
    void ListMouseCloseUp(TObject* Sender, bool Accept);
    void DataListKeyValueChanged(TObject*) {}
    void ListColumnMoved(TObject* Sender, Integer FromIndex, Integer ToIndex);
    void HookOnChangeEvent(TObject*) { FChangeFired = true; }
    bool TraceMouseMoveForPopupListbox(TObject* Sender, TShiftState Shift, Integer X, Integer Y);

    bool GetListActive() const { return FListActive; }
    bool GetListVisible() const { return FListVisible; }
    bool GetKeyTextIndependent() const { return FKeyTextIndependent; }
    bool GetLookupMode() const { return FLookupMode; }
    TField* GetDisplayField() const { return FDisplayField; }
    const TFieldsArrEh& GetListFields() const { return FListFields; }
    const TFieldsArrEh& GetDataKeyFields() const { return FDataKeyFields; }
    TDataLink* GetListLink() const { return FListLink.get(); }
    // The data-independent value holds typed text, not a key.
    bool GetIndependentValueIsText() const { return FIndependentValueIsText; }

    TCloseUpEventEh OnCloseUp;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnKeyValueChanged;
    TNotInListEventEh OnNotInList;

    // ---- Edit base overrides -------------------------------------------------------------
    bool ButtonEnabled() override;
    TEditButtonEh* CreateEditButton() override;
    TAlignment DefaultAlignment() override;
    String GetDisplayTextForPaintCopy() override;
    Variant GetVariantValue() override { return FKeyValue; }
    bool IsValidChar(Char InputChar) override;
    void ActiveChanged() override;
    void ButtonDown(bool IsDownButton) override;
    void CloseUp(bool Accept) override;
    void DataChanged() override;
    void DropDown() override;
    void EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) override;
    void InternalSetText(const String& AText) override;
    void InternalSetValue(const Variant& AValue) override { SetKeyValue(AValue); }
    void SetFocused(bool Value) override;
    void UpdateData() override;
    void DefaultHandler(TMessage& Message) override;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Click() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    void CMCancelMode(TMessage& Message);
    void CMMouseWheel(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);
    void EMReplaceSel(TMessage& Message);
    void WMChar(TMessage& Message);
    void WMCut(TMessage& Message);
    void WMKeyDown(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMPaste(TMessage& Message);
    void WMSetCursor(TMessage& Message);

private:
    friend class TListSourceLinkEh;
    void SetLookupMode(bool Value);
    void ChooseDisplayField();
    void SetTextFromKey(bool Located);
    // An exact match of the whole text selects back to the caret.
    void LocateWholeText(Integer Caret);
    bool StepByWheel(TShiftState Shift, bool Up);
    bool SpecRowStandsForKey();
    String SpecRowText();

    TFieldsArrEh FDataFields;
    String FDataFieldName;
    bool FUpdateDataFieldsLock = false;
    TPopupDataGridEh* FDataList = nullptr; // owned as a component
    std::unique_ptr<TLookupComboboxDropDownBoxEh> FDropDownBox;
    TFieldsArrEh FKeyFields;
    String FKeyFieldName;
    bool FKeyTextIndependent = true;
    Variant FKeyValue;
    bool FListActive = false;
    bool FListColumnsMoved = false;
    TField* FDisplayField = nullptr; // a list field, borrowed
    Integer FListFieldIndex = 0;
    String FListFieldName;
    TFieldsArrEh FListFields;
    std::unique_ptr<TListSourceLinkEh> FListLink;
    TDataSource* FListSourceValue = nullptr; // borrowed
    bool FListVisible = false;
    bool FClearingDataProps = false;
    bool FLookupMode = false;
    TDataSource* FLookupSource = nullptr; // owned as a component
    TFieldsArrEh FDataKeyFields;
    String FDataKeyFieldNames;
    TDBLookupComboboxEhStyle FStyle = csDropDownListEh;
    bool FChangeFired = false;
    bool FIndependentValueIsText = false;
};

class TDBLookupComboboxEh : public TCustomDBLookupComboboxEh {
    STATION_CLASS(TDBLookupComboboxEh, TCustomDBLookupComboboxEh)

public:
    using TCustomDBLookupComboboxEh::TCustomDBLookupComboboxEh;
    static void Publish(TPublisher<TDBLookupComboboxEh>& p);
};
