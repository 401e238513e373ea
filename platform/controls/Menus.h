#pragma once
// Menus: TMenuItem, TMenu, TPopupMenu, and the shortcut helpers
// (Shortcuts.h) that menus are known by.
//
// A menu owns a root item (Items) whose sub-items are the menu's entries;
// an item with sub-items opens a sub-menu. In a form description the items
// are child objects of the menu (and of their parent items), owned by the
// form:
//
//   object PopupMenu1: TPopupMenu
//     object Copy1: TMenuItem
//       Caption = '&Copy'
//       ShortCut = 16451
//       OnClick = Copy1Click
//     end
//   end
//
// TPopupMenu::Popup shows the menu in a window of our own (painted here,
// never a Qt menu) and runs a menu loop, as the classic track-popup call
// does: the keyboard and the mouse belong to the menu until it closes.
// Popup returns after the menu has closed and the chosen item's OnClick
// (or action) ran. Keys in the loop:
//   Up/Down      highlight the previous/next item (wrapping; separators and
//                hidden items skipped, disabled ones may be highlighted)
//   Right/Enter  open the highlighted sub-menu (first item highlighted)
//   Enter        choose the highlighted enabled item
//   Left/Esc     close the innermost sub-menu; Esc on the popup closes it
//   letter       the item whose '&' accelerator it is: one match is chosen
//                (or opened), several are highlighted in turn
// A click outside the menu's windows closes it and is eaten.

#include "platform/controls/Controls.h"
#include "platform/controls/Shortcuts.h"
#include "platform/controls/StdCtrls/ListBox.h"

#include <memory>
#include <vector>

class TActionLink;
class TBitmap;
class TCanvas;
class TCustomImageList;
class TCustomControl;
class TMenu;
class TMenuItem;

STATION_ENUM(TPopupAlignment, paLeft, paRight, paCenter)
STATION_ENUM(TTrackButton, tbRightButton, tbLeftButton)
STATION_ENUM(TMenuBreak, mbNone, mbBreak, mbBarBreak)
STATION_ENUM(TMenuItemAutoFlag, maAutomatic, maManual, maParent)
using TMenuAutoFlag = TMenuItemAutoFlag;

using TMenuDrawItemEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
// Drawing with the item's state: odSelected, odDisabled, odChecked, odDefault.
using TAdvancedMenuDrawItemEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height)>;

// The caption without its '&' accelerator marks ("&&" stays one '&').
String StripHotkey(const String& Text);
// The accelerator character of a caption (after a single '&'), or '\0'.
Char GetHotkey(const String& Text);

// ---- TMenuItem --------------------------------------------------------------------------
class TMenuItem : public TComponent {
    STATION_CLASS(TMenuItem, TComponent)

public:
    explicit TMenuItem(TComponent* AOwner);
    // Frees the sub-items and leaves the parent.
    ~TMenuItem() override;
    static void Publish(TPublisher<TMenuItem>& p);

    // ---- Sub-items ------------------------------------------------------------------
    Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
    // EMenuError "Menu index out of range" outside 0..Count-1.
    TMenuItem* GetItems(Integer Index) const;
    TMenuItem* operator[](Integer Index) const { return GetItems(Index); }
    // EMenuError "Menu inserted twice" for an item that has a parent.
    void Add(TMenuItem* Item);
    void Insert(Integer Index, TMenuItem* Item);
    // Takes the item out (not freed).
    void Delete(Integer Index);
    void Remove(TMenuItem* Item);
    // Frees every sub-item.
    void Clear();
    Integer IndexOf(const TMenuItem* Item) const;
    // The sub-item whose caption, without accelerator marks and letter
    // case, is Caption; nil when none.
    TMenuItem* Find(const String& Caption) const;
    TMenuItem* GetParent() const { return FParent; }
    // The menu this item lies in (through its parents), or nil.
    TMenu* GetParentMenu() const;
    Integer GetMenuIndex() const;
    void SetMenuIndex(Integer Value);
    // A separator: Caption "-".
    bool IsLine() const { return FCaption == "-"; }

    // ---- Properties -----------------------------------------------------------------
    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetChecked() const { return FChecked; }
    // Checking a RadioItem unchecks the other radio items of its group
    // (same GroupIndex) among its siblings.
    void SetChecked(bool Value);
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    Byte GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Drawn in bold: the item of the menu that stands for its default.
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    TMenuItemAutoFlag GetAutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuItemAutoFlag Value) { FAutoHotkeys = Value; }
    TMenuItemAutoFlag GetAutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuItemAutoFlag Value) { FAutoLineReduction = Value; }
    TMenuBreak GetBreak() const { return FBreak; }
    void SetBreak(TMenuBreak Value);
    Integer GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }
    // Drawn in the image column when there is no image list image.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Value);
    bool HasBitmap() const { return FBitmap != nullptr; }
    // The images of the sub-menu (else the menu's Images).
    TCustomImageList* GetSubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(TCustomImageList* Value);

    // ---- Action ------------------------------------------------------------------------
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TActionLink* GetActionLink() const { return FActionLink.get(); }
    virtual void InitiateAction();

    // Runs OnClick, or the action (see TControl::Click); nothing when
    // disabled. AutoCheck toggles Checked first.
    virtual void Click();

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    // Drawn by its owner; takes the place of OnDrawItem when both are set.
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

    // ---- Streaming ----------------------------------------------------------------------
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* Value) override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;

protected:
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    void DoActionChange(TObject* Sender);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Tells the menu that something shown changed (an open window repaints).
    void MenuChanged();

private:
    friend class TMenu;
    void UncheckRadioSiblings();

    std::vector<TMenuItem*> FItems; // owned unless another owner frees them
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr; // set on a menu's root item
    std::unique_ptr<TActionLink> FActionLink;
    std::unique_ptr<TBitmap> FBitmap;
    TCustomImageList* FSubMenuImages = nullptr; // free-notified
    String FCaption;
    String FHint;
    Integer FImageIndex = -1;
    Integer FHelpContext = 0;
    TShortCut FShortCut = 0;
    Byte FGroupIndex = 0;
    TMenuBreak FBreak = mbNone;
    TMenuItemAutoFlag FAutoHotkeys = maParent;
    TMenuItemAutoFlag FAutoLineReduction = maParent;
    bool FChecked = false;
    bool FRadioItem = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDefault = false;
    bool FAutoCheck = false;
};

STATION_DECLARE_EXCEPTION(EMenuError, Exception);

// ---- TMenu ------------------------------------------------------------------------------
class TMenu : public TComponent {
    STATION_CLASS(TMenu, TComponent)

public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    static void Publish(TPublisher<TMenu>& p);

    // The root item; its sub-items are the menu's entries.
    TMenuItem* GetItems() const { return FItems; }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetOwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }
    TMenuAutoFlag GetAutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
    TMenuAutoFlag GetAutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuAutoFlag Value) { FAutoLineReduction = Value; }
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }

    // Runs the item whose ShortCut the key makes (visible, in visible
    // sub-menus; its action updated first); true when it ran. A disabled
    // item lets the key go on.
    virtual bool IsShortCut(TWMKey& Message);
    // The item with that ShortCut, searched depth first; nil when none.
    TMenuItem* FindItemByShortCut(TShortCut ShortCut) const;

    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuItem* FItems = nullptr;         // owned by the menu
    TCustomImageList* FImages = nullptr; // free-notified
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    TMenuAutoFlag FAutoLineReduction = maAutomatic;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FOwnerDraw = false;
};

// ---- TPopupMenu -------------------------------------------------------------------------
class TPopupMenu : public TMenu {
    STATION_CLASS(TPopupMenu, TMenu)

public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    static void Publish(TPublisher<TPopupMenu>& p);

    // Shows the menu at a screen point (Alignment: the point is its left
    // edge, right edge or middle; flipped to stay on the monitor's work
    // area) and runs the menu loop until it closes; then the chosen item's
    // Click. OnPopup runs first, and the items' actions are updated. An
    // empty menu, or one asked for while another menu is open, shows
    // nothing.
    virtual void Popup(Integer X, Integer Y);
    // The screen point of the last Popup.
    TPoint GetPopupPoint() const { return FPopupPoint; }

    TPopupAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
    // Whether a control shows the menu by itself on WM_CONTEXTMENU.
    bool GetAutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    // The control (or component) the menu was last shown for.
    TComponent* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value);
    TTrackButton GetTrackButton() const { return FTrackButton; }
    void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }

    TNotifyEvent OnPopup;
    // After the menu closed, before the chosen item's Click.
    TNotifyEvent OnClose;

protected:
    virtual void DoPopup(TObject* Sender);
    virtual void DoClose();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TComponent* FPopupComponent = nullptr; // free-notified
    TPoint FPopupPoint{-1, -1};
    TPopupAlignment FAlignment = paLeft;
    TTrackButton FTrackButton = tbRightButton;
    bool FAutoPopup = true;
};

// ---- The open menu (for tests and tools) ------------------------------------------------
// The window of the open menu at Level (0: the popup, 1: its open sub-menu
// ...), nil when none is open there.
TCustomControl* GetOpenMenuWindow(Integer Level = 0);
// The item highlighted at Level, or nil.
TMenuItem* GetOpenMenuSelected(Integer Level = 0);
// Where Item lies in its open menu window, in the window's client
// coordinates; empty when its menu is not open.
TRect GetOpenMenuItemRect(const TMenuItem* Item);
// Closes every open menu without choosing (the loop then returns).
void CloseOpenMenus();
