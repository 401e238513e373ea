#pragma once
// TCustomDBComboBoxEh: the data-aware edit with a drop-down list of choices.
// Free-text mode (KeyItems empty): the text is the value and Items only
// suggests, completing the text typed at its end. Key-based mode: Items are
// the texts shown and KeyItems, pair by pair, the values stored; typing
// searches the items and never enters free text. A value that no usable
// item carries stays the value, shown as an empty text.
//
// The data-aware grid's filter row derives from TDBComboBoxEh and calls
// GetPopupListbox, InternalSetValue, SetVariantValue, SetItemIndex,
// SetItems and InternalUpdatePostData: keep them as declared.

#include "grid/DBCtrlsEh/DBEdit.h"

#include <memory>

class TStringList;

using TNotInListEventEh =
    TDelegate<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
using TCloseUpEventEh = TDelegate<void(TObject* Sender, bool Accept)>;
using TClosingUpEventEh = TDelegate<void(TObject* Sender, bool& Accept)>;

// The drop-down list's settings. Width -1 fits the widest item, any other
// value below 1 takes the edit's width.
class TDropDownBoxEh : public TPersistent {
    STATION_CLASS(TDropDownBoxEh, TPersistent)

public:
    static void Publish(TPublisher<TDropDownBoxEh>& p);
    void Assign(TPersistent* Source) override;

    TDropDownAlign GetAlign() const { return FAlign; }
    void SetAlign(TDropDownAlign Value) { FAlign = Value; }
    bool GetAutoDrop() const { return FAutoDrop; }
    void SetAutoDrop(bool Value) { FAutoDrop = Value; }
    Integer GetRows() const { return FRows; }
    void SetRows(Integer Value) { FRows = Value; }
    bool GetSizable() const { return FSizable; }
    void SetSizable(bool Value) { FSizable = Value; }
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }

private:
    TDropDownAlign FAlign = daLeft;
    bool FAutoDrop = false;
    Integer FRows = 0;
    bool FSizable = false;
    Integer FWidth = 0;
};

class TCustomDBComboBoxEh : public TCustomDBEditEh {
    STATION_CLASS(TCustomDBComboBoxEh, TCustomDBEditEh)
    STATION_MESSAGES(TCustomDBComboBoxEh)

public:
    explicit TCustomDBComboBoxEh(TComponent* AOwner);
    ~TCustomDBComboBoxEh() override;

    TDropDownBoxEh* GetDropDownBox() const { return FDropDownBox.get(); }
    void SetDropDownBox(TDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }
    Integer GetItemIndex() const { return FItemIndex; }
    // Puts a bound data set into edit state, selects and writes; a failed
    // write resets the link and passes on.
    void SetItemIndex(Integer Value);
    TStrings* GetItems() const;
    void SetItems(TStrings* Value);
    TStrings* GetKeyItems() const;
    void SetKeyItems(TStrings* Value);
    bool GetListVisible() const { return FListVisible; }
    Integer GetItemsCount() const { return FItemsCount; }
    bool GetKeyBased() const { return FKeyBased; }
    Integer GetItemImageIndex() const { return FItemImageIndex; }
    TCustomImageList* GetImages() const { return GetEditImage()->GetImages(); }
    void SetImages(TCustomImageList* Value);

    // The drop-down list, made on first use.
    TPopupListboxEh* GetPopupListbox();
    // The text shown for a stored text (key-based: its item, or empty).
    String ConvertDataText(const String& DataText);
    bool TextListIndepended() const { return !FKeyBased; }
    void SelectNextValue(bool Up);
    void Clear();

    // ---- Slot list, after the edit's: keep virtual under these names ------------------
    virtual bool LocateStr(const String& Str, bool PartialKey);
    virtual bool ProcessSearchStr(const String& Str);
    virtual void GetItemsList();
    virtual void InternalSetItemIndex(Integer Index);

    TAlignment DefaultAlignment() override;
    Integer DefaultImageIndex() override;
    String GetDisplayTextForPaintCopy() override;
    Variant GetVariantValue() override;
    bool IsValidChar(Char InputChar) override;
    void ButtonDown(bool IsDownButton) override;
    void CloseUp(bool Accept) override;
    void DataChanged() override;
    void DropDown() override;
    void EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) override;
    void InternalSetText(const String& AText) override;
    void InternalSetValue(const Variant& AValue) override;
    void InternalUpdatePostData() override;
    void ResetMaxLength() override;
    void UpdateControlReadOnly() override;
    void UpdateImageIndex() override;
    void UpdateData() override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    TCloseUpEventEh OnCloseUp;
    TClosingUpEventEh OnClosingUp;
    TNotifyEvent OnDropDown;
    TListGetImageIndexEventEh OnGetItemImageIndex;
    TNotifyEvent OnGetItemsList;
    TNotInListEventEh OnNotInList;

protected:
    TEditButtonEh* CreateEditButton() override;
    void DefineProperties(TFiler* Filer) override;
    void Change() override;
    void Click() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    bool TraceMouseMoveForPopupListbox(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                     Integer Y);
    void PopupListboxGetImageIndex(TObject* Sender, Integer ItemIndex, Integer& ImageIndex);
    void ItemsChanged(TObject* Sender);
    void KeyItemsChanged(TObject* Sender);
    void UpdateItems();
    void UpdateItemIndex();
    // Wheel and keys: the next or previous item when the link can edit.
    bool StepByWheel(TShiftState Shift, bool Up);

    void CMCancelMode(TMessage& Message);
    void CMMouseWheel(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);
    void WMChar(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMPaste(TMessage& Message);
    void WMSetCursor(TMessage& Message);

private:
    void SetListSelection();

    std::unique_ptr<TDropDownBoxEh> FDropDownBox;
    Integer FItemIndex = -1;
    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TStringList> FKeyItems;
    bool FListVisible = false;
    TPopupListboxEh* FPopupListbox = nullptr; // owned as a component
    Integer FItemsCount = 0;
    bool FKeyBased = false;
    Variant FStoredValue;
    Integer FItemImageIndex = -1;
};

class TDBComboBoxEh : public TCustomDBComboBoxEh {
    STATION_CLASS(TDBComboBoxEh, TCustomDBComboBoxEh)

public:
    using TCustomDBComboBoxEh::TCustomDBComboBoxEh;
    static void Publish(TPublisher<TDBComboBoxEh>& p);
};
