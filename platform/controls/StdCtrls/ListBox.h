#pragma once
// TCustomListBox, TListBox, and the owner-draw records the list and combo
// boxes share.
//
// The list box is our own window, painted through the canvas. Its
// DefaultHandler is the list's window procedure: the LB_ messages, the
// keys, mouse selection, the vertical scroll bar and the wheel, painting.
// A subclass intercepts any of them in its message table and calls
// inherited. Owner-drawn items go through CN_DRAWITEM / CN_MEASUREITEM
// (the list sends them to itself, as the parent's reflection would), so a
// subclass can take over the drawing at the message level. LBN_SELCHANGE
// and LBN_DBLCLK go to the parent as WM_COMMAND (and come back as
// CN_COMMAND): user actions only, as the classic list does.

#include "platform/controls/Controls.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/System.h"

#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TControlCanvas;
class TReader;
class TWriter;
class TFiler;

// ---- Owner drawing ---------------------------------------------------------------------
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;    // ODT_*
    UINT CtlID = 0;
    UINT itemID = 0;     // the item; UINT(-1) for an empty list's focus
    UINT itemAction = 0; // ODA_*
    UINT itemState = 0;  // ODS_*
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    ULONG_PTR itemData = 0;
};
struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0; // in: the fixed height; out: the item's
    ULONG_PTR itemData = 0;
};

// The low word of ODS_ bits, one element per bit.
STATION_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused,
             odDefault, odHotLight, odInactive, odNoAccel, odNoFocusRect, odReserved1,
             odReserved2, odComboBoxEdit)
using TOwnerDrawState = TSet<TOwnerDrawStateItem, 16>;
TOwnerDrawState OwnerDrawStateFromBits(UINT ItemState);

class TCanvas;
class TFont;
// One owner-draw request of a list (a list box's or a combo box's), drawn on
// Canvas with the control's font and colour: the selection colours, then the
// item through DrawItem (or the empty field for no item), then the focus
// rectangle. Canvas holds the request's device context only for the call.
void DrawOwnerDrawItem(TCanvas* Canvas, TFont* Font, TColor Color, const DRAWITEMSTRUCT& Item,
                       const std::function<void(Integer, const TRect&, TOwnerDrawState)>& DrawItem);
// One measure request: MeasureItem gets the default height; at least 1 stays.
void MeasureOwnerDrawItem(MEASUREITEMSTRUCT& Item,
                          const std::function<void(Integer, Integer&)>& MeasureItem);

using TDrawItemEvent =
    TDelegate<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = TDelegate<void(TWinControl* Control, Integer Index, Integer& Height)>;
using TLBGetDataEvent = TDelegate<void(TWinControl* Control, Integer Index, String& Data)>;
using TLBGetDataObjectEvent =
    TDelegate<void(TWinControl* Control, Integer Index, TObject*& DataObject)>;
using TLBFindDataEvent = TDelegate<Integer(TWinControl* Control, const String& FindString)>;

// ---- List box styles, messages and notifications ---------------------------------------
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
inline constexpr DWORD LBS_NODATA = 0x2000;
inline constexpr DWORD LBS_NOSEL = 0x4000;

inline constexpr Cardinal LB_ADDSTRING = 0x0180;
inline constexpr Cardinal LB_INSERTSTRING = 0x0181;
inline constexpr Cardinal LB_DELETESTRING = 0x0182;
inline constexpr Cardinal LB_SELITEMRANGEEX = 0x0183;
inline constexpr Cardinal LB_RESETCONTENT = 0x0184;
inline constexpr Cardinal LB_SETSEL = 0x0185;
inline constexpr Cardinal LB_SETCURSEL = 0x0186;
inline constexpr Cardinal LB_GETSEL = 0x0187;
inline constexpr Cardinal LB_GETCURSEL = 0x0188;
inline constexpr Cardinal LB_GETTEXT = 0x0189;
inline constexpr Cardinal LB_GETTEXTLEN = 0x018A;
inline constexpr Cardinal LB_GETCOUNT = 0x018B;
inline constexpr Cardinal LB_SELECTSTRING = 0x018C;
inline constexpr Cardinal LB_GETTOPINDEX = 0x018E;
inline constexpr Cardinal LB_FINDSTRING = 0x018F;
inline constexpr Cardinal LB_GETSELCOUNT = 0x0190;
inline constexpr Cardinal LB_GETSELITEMS = 0x0191;
inline constexpr Cardinal LB_SETTOPINDEX = 0x0197;
inline constexpr Cardinal LB_GETITEMRECT = 0x0198;
inline constexpr Cardinal LB_GETITEMDATA = 0x0199;
inline constexpr Cardinal LB_SETITEMDATA = 0x019A;
inline constexpr Cardinal LB_SELITEMRANGE = 0x019B;
inline constexpr Cardinal LB_SETANCHORINDEX = 0x019C;
inline constexpr Cardinal LB_GETANCHORINDEX = 0x019D;
inline constexpr Cardinal LB_SETCARETINDEX = 0x019E;
inline constexpr Cardinal LB_GETCARETINDEX = 0x019F;
inline constexpr Cardinal LB_SETITEMHEIGHT = 0x01A0;
inline constexpr Cardinal LB_GETITEMHEIGHT = 0x01A1;
inline constexpr Cardinal LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr Cardinal LB_SETCOUNT = 0x01A7;
inline constexpr Cardinal LB_ITEMFROMPOINT = 0x01A9;

inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;

inline constexpr Word LBN_ERRSPACE = static_cast<Word>(-2);
inline constexpr Word LBN_SELCHANGE = 1;
inline constexpr Word LBN_DBLCLK = 2;
inline constexpr Word LBN_SELCANCEL = 3;
inline constexpr Word LBN_SETFOCUS = 4;
inline constexpr Word LBN_KILLFOCUS = 5;

STATION_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual,
             lbVirtualOwnerDraw)

// ---- TCustomListBox --------------------------------------------------------------------
class TCustomListBox : public TWinControl {
    STATION_CLASS(TCustomListBox, TWinControl)
    STATION_MESSAGES(TCustomListBox)

public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;
    static void Publish(TPublisher<TCustomListBox>& p);

    // The items, bound to the window's list: changing one changes the
    // other. Objects[] is the item data (LB_SETITEMDATA).
    TStrings* GetItems() const;
    void SetItems(TStrings* Value);
    TListBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    // -1: none. A value out of range selects nothing.
    Integer GetItemIndex();
    void SetItemIndex(Integer Value);
    Integer GetTopIndex();
    void SetTopIndex(Integer Value);
    // The fixed height of owner-drawn items; a standard list answers the
    // height its font gives.
    Integer GetItemHeight();
    void SetItemHeight(Integer Value);
    // The number of items; the program sets it for the virtual styles.
    Integer GetCount();
    void SetCount(Integer Value);
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    // With MultiSelect: Shift and Ctrl extend the selection (true) or each
    // click toggles an item (false).
    bool GetExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool Value);
    bool GetSelected(Integer Index);
    void SetSelected(Integer Index, bool Value);
    Integer GetSelCount();
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    // Kept for the form descriptions; the list is laid out in one column.
    Integer GetColumns() const { return FColumns; }
    void SetColumns(Integer Value) { FColumns = Value < 0 ? 0 : Value; }
    bool GetIntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TCanvas* GetCanvas() const;

    // The item at a client point; -1 when Existing and no item is there,
    // else the nearest possible index (Count for the space below the last).
    Integer ItemAtPos(TPoint Pos, bool Existing);
    // The item's rectangle in client coordinates (Index = Count: the row
    // after the last).
    TRect ItemRect(Integer Index);
    void Clear();
    void ClearSelection();
    void SelectAll();
    void DeleteSelected();
    void AddItem(const String& Item, TObject* AObject);

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    TLBGetDataEvent OnData;
    TLBGetDataObjectEvent OnDataObject;
    TLBFindDataEvent OnDataFind;

    void DefaultHandler(TMessage& Message) override;
    void DefineProperties(TFiler* Filer) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Loaded() override;
    virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);
    // The text of a virtual item (OnData).
    virtual String DoGetData(Integer Index);
    virtual TObject* DoGetDataObject(Integer Index);
    virtual Integer DoFindData(const String& Data);
    // The list's own drawing of an item without owner drawing.
    void DefaultDrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);

    void CNCommand(TWMCommand& Message);
    void CNDrawItem(TMessage& Message);
    void CNMeasureItem(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);

    DWORD ListStyle() const;

private:
    struct TListState;
    friend struct TListWindow;
    friend class TListBoxStrings;
    void ListWindowProc(TMessage& Message, bool& Handled);
    void ReadItems(TReader* Reader);
    void WriteItems(TWriter* Writer);

    std::unique_ptr<TListState> FList; // the window's list (ListBox.cpp)
    std::unique_ptr<TStrings> FItems;  // the view on it
    std::unique_ptr<TControlCanvas> FCanvas;
    TListBoxStyle FStyle = lbStandard;
    Integer FItemHeight = 16;
    Integer FColumns = 0;
    TBorderStyle FBorderStyle = bsSingle;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    bool FSorted = false;
    bool FIntegralHeight = false;
    Integer FPendingItemIndex = -1; // read from a description before the items
};

class TListBox : public TCustomListBox {
    STATION_CLASS(TListBox, TCustomListBox)

public:
    using TCustomListBox::TCustomListBox;
};
