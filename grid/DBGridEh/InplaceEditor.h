#pragma once
// TDBGridInplaceEdit: the editor the data-aware grid puts over its current
// cell. Per column it shows a strip of buttons (the main one by the
// editor kind, then the column's EditButtons), drops down a pick list, a
// calendar, a calculator or the recent texts, steps values up and down,
// completes typed text against pick lists and lookup datasets and marks a
// missing required value. It never writes a field for plain typing: the
// grid's EditText and EditKeyValue carry the text until UpdateData;
// choices that take effect at once (calendar, steps, completion) put the
// dataset into edit first.
//
// Sources: InplaceEditor.cpp (kind, contents, rectangle, drop-downs, keys,
// painting), EditorStrip.cpp (button strip and recent-texts list).

#include "grid/DBGridEh/InplaceEditKind.h"
#include "grid/GridsEh/InplaceEdit.h"
#include "grid/ToolCtrlsEh.h"

#include <memory>
#include <utility>

class TCustomDBGridEh;
class TPopupCalculatorEh;
class TPopupDataGridEh;
class TStringList;

class TDBGridInplaceEdit : public TInplaceEdit, public IComboEditEh {
    STATION_CLASS(TDBGridInplaceEdit, TInplaceEdit)
    STATION_MESSAGES(TDBGridInplaceEdit)

public:
    explicit TDBGridInplaceEdit(TComponent* AOwner);
    ~TDBGridInplaceEdit() override;
    static void Publish(TPublisher<TDBGridInplaceEdit>& p);

    HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    // The kind a column's editor gets; button painting and the buttons'
    // width use it for columns without an editor.
    static TInplaceEditKindEh ColumnEditKind(TColumnEh* Column);

    void DropDown();
    void CloseUp(bool Accept) override; // IComboEditEh

    // ---- Virtual operations, in slot order ----------------------------------------------------
    virtual void UpdateImageIndex();
    virtual TEditButtonControlEh* CreateEditButtonControl();
    virtual TMRUListboxEh* CreateMRUListControl();
    virtual TWinControl* GetDropDownCalculator();
    virtual void ButtonDown(bool IsDownButton);
    virtual void CalcEditRect(TRect& ARect);
    virtual void ProcessSearchStr(String& Chars);
    virtual void EditButtonClick(TObject* Sender);
    virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    virtual void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                   Integer X, Integer Y);
    virtual void FilterMRUItem(const String& AText, bool& Accept);
    virtual void MRUListControlResized(TObject* Sender);
    virtual void PaintRequiredState(TCanvas* ACanvas);
    virtual void UserChange();

    void BoundsChanged() override;
    void UpdateContents() override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    // ---- State the grid and the tests read ----------------------------------------------------
    TInplaceEditKindEh GetEditKind() const { return FEditKind; }
    TWinControl* GetActiveDropDown() const { return FActiveDropDown; }
    bool GetDropDownShown() const { return FDropDownShown; }
    bool GetIsDroppedDown() const { return FIsDroppedDown; }
    bool GetCloseUpLocked() const { return FCloseUpLocked; }
    void SetCloseUpLocked(bool Value) { FCloseUpLocked = Value; }
    Integer GetButtonStripWidth() const { return FButtonStripWidth; }
    const TEditButtonControlList& GetButtonControls() const { return FButtonControls; }
    TPopupListboxEh* GetPickDropDown() const { return FPickDropDown; }
    TPopupDataGridEh* GetLookupDropDown() const { return FLookupDropDown; }
    TMRUListboxEh* GetMRUDropDown() const { return FMRUDropDown; }
    TMRUListEh* GetColumnMRUList() const { return FColumnMRUList; }
    bool GetReadOnlyFromParams() const { return FReadOnlyFromParams; }
    bool GetWrapLines() const { return FWrapLines; }
    Integer GetCellImageIndex() const { return FCellImageIndex; }
    // The editor is setting its own text: no edit of the user's.
    bool GetSettingText() const { return FSettingText; }
    void StepValue(bool Down);
    void MRUDropDownOpen();
    void MRUDropDownClose(bool Accept);

protected:
    void CreateParams(TCreateParams& Params) override;
    void PaintWindow(HDC DC) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMCancelMode(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMPaste(TMessage& Message);
    void WMSetCursor(TMessage& Message);

private:
    TCustomDBGridEh* DBGrid() const;
    TColumnEh* CurrentColumn() const; // nil when the grid has no column there
    void SetEditKind(TInplaceEditKindEh Kind);
    void UpdateEditButtonControlList();
    void UpdateEditButtonControlsState();
    void DrawEditImage(HDC DC);
    void SyncPendingValue();
    String TextWithoutSelection();
    // The edit counts UTF-16 units, the texts are UTF-8: the selection in
    // bytes of GetText(), and the caret or selection set from byte counts.
    std::pair<std::size_t, std::size_t> SelectionBytes();
    void SetCaretAfter(const String& Text, std::size_t Bytes);
    void SelectRestAfter(const String& Text, std::size_t Bytes);
    TEditButtonEh* FindEditButtonByShortCut(TShortCut ShortCut);
    bool LookupFieldsWritable(TColumnEh* Column);
    void PickListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                         Integer Y);
    void MRUListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                        Integer Y);
    bool RouteDropDownKey(TMessage& Message);
    void TakeLookupDropDown(TPopupDataGridEh* DataList);
    void LookupDropDownFollows(const Variant& KeyValue);
    void DropDownLookupList(TColumnEh* Column);
    void CloseUpLookupList(TColumnEh* Column, bool Accept);
    void LookupMouseCloseUp(TObject* Sender, bool Accept);
    void LookupColumnMoved(TObject* Sender, Integer FromIndex, Integer ToIndex);
    bool RouteMRUKey(TMessage& Message);
    void SetEditorText(const String& Text); // the window's text, not a user change

    TControlCanvas* FPaintCanvas = nullptr; // owned as a component
    TWinControl* FActiveDropDown = nullptr;
    Integer FButtonStripWidth = 0;
    String FTypedChars;
    bool FIsDroppedDown = false;
    TEditButtonControlList FButtonControls;
    TInplaceEditKindEh FEditKind = iekSimple;
    bool FDropDownShown = false;
    bool FCloseUpLocked = false;
    TMRUListEh* FColumnMRUList = nullptr; // the column's
    TMRUListboxEh* FMRUDropDown = nullptr; // owned as a component
    std::unique_ptr<TStringList> FMRUItems;
    bool FKeepOpenOnClick = false;
    TPopupListboxEh* FPickDropDown = nullptr; // owned as a component
    std::unique_ptr<TStringList> FPickItems;
    Integer FPickChosen = -1; // the item the list accepted, -1 none
    TPopupCalculatorEh* FCalculatorDropDown = nullptr; // owned as a component
    TPopupMonthCalendarEh* FCalendarDropDown = nullptr; // owned as a component
    TPopupDataGridEh* FLookupDropDown = nullptr; // the column's, borrowed while shown here
    TDataSource* FListDataSource = nullptr;      // owned as a component; the list while open
    bool FDropDownColumnsMoved = false;
    bool FReadOnlyFromParams = false;
    bool FTextChangedByUser = false;
    bool FWrapLines = false;
    Integer FCellImageIndex = -1;
    Integer FMessageDepth = 0;
    UINT FOuterMessage = 0;
    bool FSettingText = false;
};
