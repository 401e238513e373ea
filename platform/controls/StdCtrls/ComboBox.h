#pragma once
// TCustomComboBox, TComboBox.
//
// The combo box is our own window: its DefaultHandler is the combo's window
// procedure (the CB_ messages, the button, the keys, painting). Its edit
// part (csDropDown, csSimple) is a child edit window; its list is a list box
// in a popup window (csSimple: a child list under the edit). The CBN_
// notifications go to the parent as WM_COMMAND and come back as CN_COMMAND,
// where the events are raised as the classic control raises them:
//
//   CBN_DROPDOWN   OnDropDown (before the list shows)
//   CBN_CLOSEUP    OnCloseUp (after it hid)
//   CBN_SELCHANGE  the text follows the item, OnClick, then OnSelect (or
//                  OnChange when OnSelect is not assigned)
//   CBN_EDITCHANGE OnChange (the user edited the text; ItemIndex becomes -1)
//
// The list closes on a pick (mouse release on an item, Enter), Esc, F4 or
// Alt+Up, a click anywhere else, or the loss of the focus.

#include "platform/controls/StdCtrls/Edit.h"
#include "platform/controls/StdCtrls/ListBox.h"

#include <memory>

// ---- Combo box styles, messages and notifications ---------------------------------------
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr DWORD CBS_UPPERCASE = 0x2000;
inline constexpr DWORD CBS_LOWERCASE = 0x4000;

inline constexpr Cardinal CB_GETEDITSEL = 0x0140;
inline constexpr Cardinal CB_LIMITTEXT = 0x0141;
inline constexpr Cardinal CB_SETEDITSEL = 0x0142;
inline constexpr Cardinal CB_ADDSTRING = 0x0143;
inline constexpr Cardinal CB_DELETESTRING = 0x0144;
inline constexpr Cardinal CB_GETCOUNT = 0x0146;
inline constexpr Cardinal CB_GETCURSEL = 0x0147;
inline constexpr Cardinal CB_GETLBTEXT = 0x0148;
inline constexpr Cardinal CB_GETLBTEXTLEN = 0x0149;
inline constexpr Cardinal CB_INSERTSTRING = 0x014A;
inline constexpr Cardinal CB_RESETCONTENT = 0x014B;
inline constexpr Cardinal CB_FINDSTRING = 0x014C;
inline constexpr Cardinal CB_SELECTSTRING = 0x014D;
inline constexpr Cardinal CB_SETCURSEL = 0x014E;
inline constexpr Cardinal CB_SHOWDROPDOWN = 0x014F;
inline constexpr Cardinal CB_GETITEMDATA = 0x0150;
inline constexpr Cardinal CB_SETITEMDATA = 0x0151;
inline constexpr Cardinal CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr Cardinal CB_SETITEMHEIGHT = 0x0153;
inline constexpr Cardinal CB_GETITEMHEIGHT = 0x0154;
inline constexpr Cardinal CB_GETDROPPEDSTATE = 0x0157;
inline constexpr Cardinal CB_FINDSTRINGEXACT = 0x0158;
inline constexpr Cardinal CB_GETTOPINDEX = 0x015B;
inline constexpr Cardinal CB_SETTOPINDEX = 0x015C;
inline constexpr Cardinal CB_GETDROPPEDWIDTH = 0x015F; // 351
inline constexpr Cardinal CB_SETDROPPEDWIDTH = 0x0160; // 352

inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;

inline constexpr Word CBN_SELCHANGE = 1;
inline constexpr Word CBN_DBLCLK = 2;
inline constexpr Word CBN_SETFOCUS = 3;
inline constexpr Word CBN_KILLFOCUS = 4;
inline constexpr Word CBN_EDITCHANGE = 5;
inline constexpr Word CBN_EDITUPDATE = 6;
inline constexpr Word CBN_DROPDOWN = 7;
inline constexpr Word CBN_CLOSEUP = 8;
inline constexpr Word CBN_SELENDOK = 9;
inline constexpr Word CBN_SELENDCANCEL = 10;

STATION_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
             csOwnerDrawVariable)

class TComboEdit;
class TComboListBox;

// ---- TCustomComboBox --------------------------------------------------------------------
class TCustomComboBox : public TWinControl {
    STATION_CLASS(TCustomComboBox, TWinControl)
    STATION_MESSAGES(TCustomComboBox)

public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;
    static void Publish(TPublisher<TCustomComboBox>& p);

    TStrings* GetItems() const;
    void SetItems(TStrings* Value);
    TComboBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    // -1: none. A value out of range selects nothing and raises nothing.
    Integer GetItemIndex();
    void SetItemIndex(Integer Value);
    Integer GetItemHeight();
    void SetItemHeight(Integer Value);
    Integer GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value) { FDropDownCount = Value < 1 ? 1 : Value; }
    bool GetDroppedDown();
    void SetDroppedDown(bool Value);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    Integer GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value);
    Integer GetSelStart();
    void SetSelStart(Integer Value);
    Integer GetSelLength();
    void SetSelLength(Integer Value);
    String GetSelText();
    void SetSelText(const String& Value);
    void SelectAll();
    void Clear();
    void AddItem(const String& Item, TObject* AObject);
    TCanvas* GetCanvas() const;
    // The edit part (csDropDown, csSimple) and the list window, or nil.
    TCustomEdit* GetEditControl() const;
    TCustomListBox* GetListControl() const;

    bool Focused() override;
    void SetFocus() override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    void DefaultHandler(TMessage& Message) override;
    void DefineProperties(TFiler* Filer) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Loaded() override;
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);

    void CNCommand(TWMCommand& Message);
    void CNDrawItem(TMessage& Message);
    void CNMeasureItem(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMCancelMode(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);

    DWORD ComboStyle() const;

public:
    struct TComboState;

private:
    friend class TComboEdit;
    friend class TComboListBox;
    friend class TComboBoxStrings;
    friend struct TComboWindow;
    void ComboWindowProc(TMessage& Message, bool& Handled);
    void ReadItems(TReader* Reader);
    void WriteItems(TWriter* Writer);
    void UpdateChildren();

    std::unique_ptr<TComboState> FCombo; // the combo's list and state (ComboBox.cpp)
    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<TControlCanvas> FCanvas;
    std::unique_ptr<TComboListBox> FDropList; // the popup list (parentless)
    TComboEdit* FEdit = nullptr;              // a child: freed with the combo
    TComboListBox* FSimpleList = nullptr;     // csSimple: a child list
    TComboBoxStyle FStyle = csDropDown;
    TEditCharCase FCharCase = ecNormal;
    Integer FItemHeight = 16;
    Integer FDropDownCount = 8;
    Integer FMaxLength = 0;
    bool FSorted = false;
    Integer FPendingItemIndex = -1; // read from a description before the items
};

class TComboBox : public TCustomComboBox {
    STATION_CLASS(TComboBox, TCustomComboBox)

public:
    using TCustomComboBox::TCustomComboBox;
};
