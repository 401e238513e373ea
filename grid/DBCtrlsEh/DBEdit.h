#pragma once
// TCustomDBEditEh: the data-aware masked edit. It shows one field through a
// TFieldDataLinkEh (or keeps its own value without data), carries edit
// buttons at its right edge and an image at its left edge, draws a flat
// border and a required mark, drops down the texts typed before (MRU list),
// shows a tooltip for text that does not fit, and can be a grid's cell
// editor (IInplaceEditHolderEh).
//
// Its virtual operations are what the date-time, combo box and number edits,
// the grid's filter row and the lookup combo box override: keep them virtual
// under these names. Sources: DBEdit.cpp (data flow), DBEditLayout.cpp
// (buttons, layout, painting), DBEditInplace.cpp (in-place mode, MRU list,
// tooltips).

#include "grid/DBCtrlsEh/FieldDataLink.h"
#include "grid/ToolCtrlsEh/DropDowns.h"
#include "grid/ToolCtrlsEh/EditButtons.h"
#include "grid/ToolCtrlsEh/MRUList.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/Mask.h"

#include <memory>
#include <unordered_map>

class TControlCanvas;
class TStringList;
class TCustomImageList;

STATION_ENUM(TDBEditEhValue, evAlignmentEh, evEditMaskEh)
using TDBEditEhValues = TSet<TDBEditEhValue, 8>;

using TOnCheckDrawRequiredStateEventEh = TDelegate<void(TObject* Sender, bool& DrawState)>;
using TGetImageIndexEventEh = TDelegate<void(TObject* Sender, Integer& ImageIndex)>;

// What a grid hosting an edit control as its cell editor answers.
class IInplaceEditHolderEh : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{4BE708F1-4EA2-4AC7-BA64-89D7D2B83E09}")
    virtual bool InplaceEditCanModify(TControl* Control) = 0;
    // Screen point and message time of the press that opened the editor.
    virtual void GetMouseDownInfo(TPoint& Pt, LongInt& Time) = 0;
    // Sees every message first; a non-zero Result ends its processing.
    virtual void InplaceEditWndProc(TControl* Control, TMessage& Message) = 0;
    // Each sees the key first; 0 (#0) eats it.
    virtual void InplaceEditKeyDown(TControl* Control, Word& Key, TShiftState Shift) = 0;
    virtual void InplaceEditKeyPress(TControl* Control, Char& Key) = 0;
    virtual void InplaceEditKeyUp(TControl* Control, Word& Key, TShiftState Shift) = 0;
};

// How a hosting grid configures its editor.
class IInplaceEditEh : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{81F0C558-B001-4477-BAA6-2DC373FCDF88}")
    virtual TFont* GetFont() const = 0;
    virtual void SetInplaceEditHolder(TWinControl* AInplaceEditHolder) = 0;
    virtual void SetBorderStyle(TBorderStyle ABorderStyle) = 0;
    virtual void SetFont(TFont* AFont) = 0;
    virtual void SetColor(TColor AColor) = 0;
    virtual void SetOnKeyPress(TKeyPressEvent AKeyPressEvent) = 0;
    virtual void SetOnExit(TNotifyEvent AKeyPressEvent) = 0;
};

// A point inside a rectangle (right and bottom edges outside).
inline bool DBEditPtIn(const TRect& R, TPoint P)
{
    return PtInRect(&R, P);
}

// Edits with a drop-down (combo box, date-time, number): while it is shown,
// Return and Escape are its keys, not the dialog's ...
inline bool DropDownWantsSpecialKey(TMessage& Message, bool Shown)
{
    const auto key = static_cast<Word>(Message.WParam);
    if (!Shown || (key != VK_RETURN && key != VK_ESCAPE))
        return false;
    Message.Result = 1;
    return true;
}

// ... and the wheel goes to it first.
inline bool DropDownTakesWheel(TControl* DropDown, bool Shown, TMessage& Message)
{
    if (!Shown || !DropDown || DropDown->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) == 0)
        return false;
    Message.Result = 1;
    return true;
}

// The tooltip of a text that does not fit: sized in the font passed as data.
class TToolTipsWindow : public THintWindow {
    STATION_CLASS(TToolTipsWindow, THintWindow)

public:
    using THintWindow::THintWindow;
    TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) override;
};

class TCustomDBEditEh : public TCustomMaskEdit, public IComboEditEh, public IInplaceEditEh {
    STATION_CLASS(TCustomDBEditEh, TCustomMaskEdit)
    STATION_MESSAGES(TCustomDBEditEh)

public:
    explicit TCustomDBEditEh(TComponent* AOwner);
    ~TCustomDBEditEh() override;
    static void Publish(TPublisher<TCustomDBEditEh>& p);

    // ---- Value --------------------------------------------------------------------------
    String GetText() const { return TCustomMaskEdit::GetText(); }
    // Writes at once (unless inside OnUpdateData); a failed write resets.
    void SetText(const String& Value);
    Variant GetValue() { return GetVariantValue(); }
    void SetValue(const Variant& Value) { SetVariantValue(Value); }
    TField* GetField() const { return FDataLink->GetField(); }
    TFieldDataLinkEh* GetDataLink() const { return FDataLink.get(); }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    void SetControlReadOnly(bool Value);
    void SetControlEditMask(const String& Value);
    String GetEditMask() const { return TCustomMaskEdit::GetEditMask(); }
    void SetEditMask(const String& Value);
    TAlignment GetAlignment();
    void SetAlignment(TAlignment Value);
    const TDBEditEhValues& GetExplicitValues() const { return FExplicitValues; }
    bool PostDataEvent();
    String GetCompleteKeyPress() const { return FCompleteKeyPress; }
    void Undo();
    void Clear();
    void Deselect();
    bool GetDataPosting() const { return FDataPosting; }
    bool GetDroppedDown() const { return FDroppedDown; }
    bool GetIsFocused() const { return FIsFocused; }

    // ---- Looks and parts ------------------------------------------------------------------
    bool GetAlwaysShowBorder() const { return FAlwaysShowBorder; }
    void SetAlwaysShowBorder(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetHighlightRequired() const { return FHighlightRequired; }
    void SetHighlightRequired(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    void SetPasswordChar(Char Value);
    TEditButtonEh* GetEditButton() const { return FEditButton.get(); }
    void SetEditButton(TEditButtonEh* Value) { FEditButton->Assign(Value); }
    TEditButtonsEh* GetEditButtons() const { return FEditButtons.get(); }
    void SetEditButtons(TEditButtonsEh* Value) { FEditButtons->Assign(Value); }
    TEditImageEh* GetEditImage() const { return FEditImage.get(); }
    void SetEditImage(TEditImageEh* Value) { FEditImage->Assign(Value); }
    TCustomImageList* GetImages() const { return FEditImage->GetImages(); }
    void SetImages(TCustomImageList* Value);
    TMRUListEh* GetMRUList() const { return FMRUList.get(); }
    void SetMRUList(TMRUListEh* Value) { FMRUList->Assign(Value); }
    TWinControl* GetMRUListControl();
    TMRUListboxEh* GetMRUListbox() { return dynamic_cast<TMRUListboxEh*>(GetMRUListControl()); }
    // The texts the dropped-down list shows, in its order.
    TStrings* GetMRUListItems() const;
    const TEditButtonControlList& GetButtonControls() const { return FButtonControls; }
    Integer GetButtonWidth() const { return FButtonWidth; }
    Integer GetImageWidth() const { return FImageWidth; }
    bool GetBorderActive() const { return FBorderActive; }
    TEditButtonEh* GetEditButtonByShortCut(TShortCut AShortCut);
    void UpdateEditButtonControlsState();
    TRect ButtonRect();
    TRect EditRect();
    TRect ImageRect();
    void SetAutoSize(bool Value) override;

    // ---- Hints ----------------------------------------------------------------------------
    bool GetTooltips() const { return FTooltips; }
    void SetTooltips(bool Value);
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool CheckHintTextRect(Integer& TextWidth, Integer& TextHeight);
    // The control's own canvas, made on first use (painting, measuring).
    TControlCanvas* GetCanvas();

    // ---- In-place mode --------------------------------------------------------------------
    TWinControl* GetInplaceEditHolder() const { return FInplaceEditHolder; }
    void SetInplaceEditHolder(TWinControl* Value) override;
    bool GetInplaceMode() const { return FInplaceMode; }
    void Move(const TRect& ARect);
    void UpdateLoc(const TRect& ARect);
    void Hide();
    bool GetVisible();
    void SetVisible(bool Value);
    void SetFocus() override;
    void CheckInplaceEditHolderKeyDown(Word& Key, TShiftState Shift);
    void CheckInplaceEditHolderKeyPress(Char& Key);
    void CheckInplaceEditHolderKeyUp(Word& Key, TShiftState Shift);

    // ---- IInplaceEditEh ------------------------------------------------------------------
    TFont* GetFont() const override { return TControl::GetFont(); }
    void SetBorderStyle(TBorderStyle Value) override { TCustomEdit::SetBorderStyle(Value); }
    void SetFont(TFont* Value) override { TControl::SetFont(Value); }
    void SetColor(TColor Value) override { TControl::SetColor(Value); }
    void SetOnKeyPress(TKeyPressEvent Value) override { OnKeyPress = Value; }
    void SetOnExit(TNotifyEvent Value) override { OnExit = Value; }

    // ---- Slot list: keep virtual under these names --------------------------------------
    virtual bool ButtonEnabled();
    virtual TFieldDataLinkEh* CreateDataLink();
    virtual TEditButtonEh* CreateEditButton();
    virtual TEditButtonControlEh* CreateEditButtonControl();
    virtual TEditButtonsEh* CreateEditButtons();
    virtual TEditImageEh* CreateEditImage();
    virtual TWinControl* CreateMRUListControl();
    virtual bool DataIndepended();
    virtual TAlignment DefaultAlignment();
    virtual String DefaultEditMask();
    virtual Integer DefaultImageIndex();
    virtual String GetDataField();
    virtual TDataSource* GetDataSource();
    virtual String GetDisplayTextForPaintCopy();
    virtual Variant GetVariantValue();
    virtual bool IsValidChar(Char InputChar);
    virtual void ActiveChanged();
    virtual void AdjustHeight();
    virtual void ButtonDown(bool IsDownButton);
    virtual void CalcEditRect(TRect& ARect);
    void CloseUp(bool Accept) override; // IComboEditEh
    virtual void DataChanged();
    virtual void DropDown();
    virtual void EditButtonClick(TObject* Sender);
    virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    virtual void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                   Integer X, Integer Y);
    virtual void EditingChanged();
    virtual void FilterMRUItem(const String& AText, bool& Accept);
    virtual void InternalSetText(const String& AText);
    virtual void InternalSetValue(const Variant& AValue);
    virtual void InternalUpdatePostData();
    virtual void MRUListControlResized(TObject* Sender);
    virtual void PaintRequiredState(TCanvas* ACanvas);
    virtual void ResetMaxLength();
    virtual void SetDataField(const String& Value);
    virtual void SetDataSource(TDataSource* Value);
    virtual void SetFocused(bool Value);
    virtual void SetVariantValue(const Variant& Value);
    virtual void UpdateControlReadOnly();
    virtual void UpdateHeight();
    virtual void UpdateHintProcessing();
    virtual void UpdateImageIndex();
    virtual void UserChange();
    virtual void UpdateData();

    // ---- Events ---------------------------------------------------------------------------
    TButtonClickEventEh OnButtonClick;
    TButtonDownEventEh OnButtonDown;
    TOnCheckDrawRequiredStateEventEh OnCheckDrawRequiredState;
    TGetImageIndexEventEh OnGetImageIndex;
    TUpdateDataEventEh OnUpdateData;

    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void PaintWindow(HDC DC) override;
    void DefineProperties(TFiler* Filer) override;
    bool EditCanModify() override;
    void Reset() override;
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    bool UseRightToLeftAlignment() const override;

    // Bridges from the link's events.
    void DataChange(TObject* Sender);
    void EditingChange(TObject* Sender);
    void InternalUpdateData(TObject* Sender);
    void ActiveChange(TObject* Sender);
    void EditButtonChanged(TObject* Sender);
    void MRUListDropDown(TObject* Sender);
    void MRUListCloseUp(TObject* Sender, bool Accept);
    void MRUListControlMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                               Integer Y);
    void MRUItemsChanged(TObject* Sender);
    // Puts the filtered texts into the list's (sorted) order.
    void SortMRUListItems();

    void UpdateEditButtonControlList();
    void SetEditRect();
    void GetTextMargins(Integer& X, Integer& Y);
    void DrawEditImage(HDC DC);
    void DrawBorder(HDC DC, bool Active);
    void UpdateDrawBorder();
    void InternalMove(const TRect& ARect, bool Redraw);
    bool IsAlignmentStored() const { return FExplicitValues.Contains(evAlignmentEh); }
    bool IsTextStored() const;
    // Runs Write; a raise resets the link and passes on.
    template <class F> void WriteOrReset(F Write);

    // ---- Messages ---------------------------------------------------------------------------
    void CMEnter(TMessage& Message);
    void CMExit(TMessage& Message);
    void CMCancelMode(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);
    void CMMouseWheel(TMessage& Message);
    void CMHintShow(TMessage& Message);
    void CMParentShowHintChanged(TMessage& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMColorChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMSysColorChange(TMessage& Message);
    void CMRecreateWnd(TMessage& Message);
    void CMEditImageChangedEh(TMessage& Message);
    void CMShowingChanged(TMessage& Message);
    void CMGetDataLink(TMessage& Message);
    void WMChar(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMPaste(TMessage& Message);
    void WMCut(TMessage& Message);
    void WMUndo(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMPaint(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void WMSetCursor(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMLButtonDown(TMessage& Message);
    void CNCommand(TMessage& Message);

private:
    bool FAlwaysShowBorder = false;
    TDBEditEhValues FExplicitValues;
    std::unique_ptr<TControlCanvas> FPaintCanvas;
    String FCompleteKeyPress;
    std::unique_ptr<TEditButtonEh> FEditButton;
    std::unique_ptr<TEditButtonsEh> FEditButtons;
    std::unique_ptr<TEditImageEh> FEditImage;
    bool FFlat = false;
    bool FHighlightRequired = false;
    std::unique_ptr<TMRUListEh> FMRUList;
    TWinControl* FMRUListControl = nullptr; // owned as a component
    // The list shows these texts (a virtual list): sorting 1,000 matches by
    // inserting them one by one into a sorted list box cost more than the
    // filtering itself, so the order of all texts is kept, made again only
    // when the texts change.
    std::unique_ptr<TStringList> FMRUListItems;
    std::unordered_map<String, Integer> FMRUOrder; // text -> place in the sorted texts
    bool FReadOnly = false;
    bool FShowHint = false;
    bool FTooltips = false;
    bool FWantReturns = false;
    bool FWantTabs = false;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;
    bool FBorderActive = false;
    Integer FButtonWidth = 0;
    std::unique_ptr<TFieldDataLinkEh> FDataLink;
    bool FDataPosting = false;
    bool FDroppedDown = false;
    TEditButtonControlList FButtonControls;
    bool FIsFocused = false;
    Integer FImageWidth = 0;
    TWinControl* FInplaceEditHolder = nullptr; // borrowed: the host
    bool FInplaceMode = false;
    IInplaceEditHolderEh* FHolderIntf = nullptr;
    bool FMouseAboveControl = false;
    bool FNoClickCloseUp = false;
    bool FUserTextChanged = false;
    Integer FMessageDepth = 0;  // DefaultHandler nesting, for UserChange
    Cardinal FOuterMessage = 0; // the outermost message DefaultHandler runs

protected:
    void SetDroppedDown(bool Value) { FDroppedDown = Value; }
    // A constructor calls no override: a descendant's constructor makes
    // its own main button through this.
    void RecreateEditButton();
    // The press that dropped the list down: the click after it must not close it.
    bool GetNoClickCloseUp() const { return FNoClickCloseUp; }
    void SetNoClickCloseUp(bool Value) { FNoClickCloseUp = Value; }
};

class TDBEditEh : public TCustomDBEditEh {
    STATION_CLASS(TDBEditEh, TCustomDBEditEh)

public:
    using TCustomDBEditEh::TCustomDBEditEh;
    static void Publish(TPublisher<TDBEditEh>& p);
};
