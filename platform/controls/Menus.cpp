// TMenuItem, TMenu, TPopupMenu: the item tree, properties, actions,
// shortcuts and streaming. The popup's window and menu loop are in
// MenuWindow.cpp.

#include "platform/controls/Menus.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/Menus_p.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

namespace {

// Keeps menus as a tree of items under a hidden root that each menu creates for itself. Changes to
// an item's displayed properties or to the tree are reported to any open menu windows, and items
// leaving the tree are announced before they are unlinked, so the windows never show them
// afterwards. An item can take its properties from an action through a link that stops passing on
// a property once the item's own value differs. Shortcuts are resolved by searching the tree,
// updating the actions on the path and then clicking the item. For streaming, the root is hidden,
// so top-level entries appear as children of the menu itself.
constexpr const char* SMenuIndexError = "Menu index out of range";
constexpr const char* SMenuReinserted = "Menu inserted twice";
constexpr const char* SMenuNotFound = "Sub-menu is not in menu";

// The control the popup menu unit shows menus for: the menu's AutoPopup
// decides, the menu learns the control as PopupComponent.
[[maybe_unused]] const bool MenusPopupHandlerInstalled = [] {
    RegisterClasses({TMenuItem::StaticClass(), TPopupMenu::StaticClass()});
    // Returning false tells the caller that no menu was shown, either because the component is not
    // a popup menu or because AutoPopup is off.
    SetPopupMenuHandler([](TComponent* Menu, TControl* Control, TPoint Pos) {
        auto* popup = dynamic_cast<TPopupMenu*>(Menu);
        if (!popup || !popup->GetAutoPopup())
            return false;
        // Set before Popup, so an OnPopup handler can already ask which control the menu is for.
        popup->SetPopupComponent(Control);
        popup->Popup(Pos.X, Pos.Y);
        return true;
    });
    return true;
}();

} // namespace

// Gives the caption as displayed: "Save &As" becomes "Save As", a doubled ampersand stands for one
// literal ampersand, so "A && B" becomes "A & B", and a lone ampersand at the end is dropped.
String StripHotkey(const String& Text)
{
    String result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '&') {
            if (i + 1 < Text.size() && Text[i + 1] == '&')
                result += '&';
            // Steps onto the character after the ampersand. A second ampersand has been added
            // above, so it is not added again.
            ++i;
            if (i < Text.size() && Text[i] != '&')
                result += Text[i];
            continue;
        }
        result += Text[i];
    }
    return result;
}

// Returns the character after the first single ampersand, in its original case, or a null
// character when there is none. In "A && &B" the pair is skipped and the result is B.
Char GetHotkey(const String& Text)
{
    // Comparing i + 1 with the size keeps the look ahead in range and also works for an empty
    // text, where size - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != '&')
            continue;
        if (Text[i + 1] == '&') {
            ++i;
            continue;
        }
        return Text[i + 1];
    }
    return '\0';
}

// ---- The link of a menu item to its action -------------------------------------------------

class TMenuActionLink : public TActionLink {
    STATION_CLASS(TMenuActionLink, TActionLink)

public:
    explicit TMenuActionLink(TMenuItem* AClient) : TActionLink(AClient), FClient(AClient) {}

    bool IsCaptionLinked() override
    {
        return TActionLink::IsCaptionLinked() &&
               FClient->GetCaption() == CustomAction()->GetCaption();
    }
    bool IsCheckedLinked() override
    {
        return TActionLink::IsCheckedLinked() &&
               FClient->GetChecked() == CustomAction()->GetChecked();
    }
    bool IsEnabledLinked() override
    {
        return TActionLink::IsEnabledLinked() &&
               FClient->GetEnabled() == CustomAction()->GetEnabled();
    }
    bool IsGroupIndexLinked() override
    {
        return TActionLink::IsGroupIndexLinked() &&
               FClient->GetGroupIndex() == CustomAction()->GetGroupIndex();
    }
    bool IsHelpContextLinked() override
    {
        return TActionLink::IsHelpContextLinked() &&
               FClient->GetHelpContext() == CustomAction()->GetHelpContext();
    }
    bool IsHintLinked() override
    {
        return TActionLink::IsHintLinked() && FClient->GetHint() == CustomAction()->GetHint();
    }
    bool IsImageIndexLinked() override
    {
        return TActionLink::IsImageIndexLinked() &&
               FClient->GetImageIndex() == CustomAction()->GetImageIndex();
    }
    bool IsShortCutLinked() override
    {
        return TActionLink::IsShortCutLinked() &&
               FClient->GetShortCut() == CustomAction()->GetShortCut();
    }
    bool IsVisibleLinked() override
    {
        return TActionLink::IsVisibleLinked() &&
               FClient->GetVisible() == CustomAction()->GetVisible();
    }
    // Linked while the item's OnClick is the action's own handler; a separate OnClick on the item
    // is never overwritten.
    bool IsOnExecuteLinked() override
    {
        return GetAction() && FClient->OnClick == GetAction()->GetOnExecute();
    }
    void SetCaption(const String& Value) override
    {
        if (IsCaptionLinked())
            FClient->SetCaption(Value);
    }
    void SetChecked(bool Value) override
    {
        if (IsCheckedLinked())
            FClient->SetChecked(Value);
    }
    void SetEnabled(bool Value) override
    {
        if (IsEnabledLinked())
            FClient->SetEnabled(Value);
    }
    void SetGroupIndex(Integer Value) override
    {
        if (IsGroupIndexLinked())
            FClient->SetGroupIndex(static_cast<Byte>(Value));
    }
    void SetHelpContext(Integer Value) override
    {
        if (IsHelpContextLinked())
            FClient->SetHelpContext(Value);
    }
    void SetHint(const String& Value) override
    {
        if (IsHintLinked())
            FClient->SetHint(Value);
    }
    void SetImageIndex(Integer Value) override
    {
        if (IsImageIndexLinked())
            FClient->SetImageIndex(Value);
    }
    void SetShortCut(TShortCut Value) override
    {
        if (IsShortCutLinked())
            FClient->SetShortCut(Value);
    }
    void SetVisible(bool Value) override
    {
        if (IsVisibleLinked())
            FClient->SetVisible(Value);
    }
    void SetOnExecute(const TNotifyEvent& Value) override
    {
        if (IsOnExecuteLinked())
            FClient->OnClick = Value;
    }

private:
    // Not owned. The item owns this link and so outlives it.
    TMenuItem* FClient;
};

// ---- TMenuItem: the tree ---------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    // First, while the parent chain is intact: the open windows find out by walking it whether
    // they show this item or something beneath it.
    MenuWindowsItemDestroyed(this);
    while (!FItems.empty())
        FItems.back()->Free(); // leaves FItems in its destructor
    // The parent drops its pointer to this item, and an open window listing it is laid out again.
    if (FParent)
        FParent->Remove(this);
    // Has to come before the link is reset, because GetAction reads the action from it.
    if (TBasicAction* action = GetAction())
        action->RemoveFreeNotification(this);
    FActionLink.reset();
    if (FSubMenuImages)
        FSubMenuImages->RemoveFreeNotification(this);
}

void TMenuItem::Publish(TPublisher<TMenuItem>& p)
{
    p.Property("Action", &TMenuItem::GetAction, &TMenuItem::SetAction);
    p.Property("AutoCheck", &TMenuItem::GetAutoCheck, &TMenuItem::SetAutoCheck).Default(false);
    p.Property("AutoHotkeys", &TMenuItem::GetAutoHotkeys, &TMenuItem::SetAutoHotkeys)
        .Default(maParent);
    p.Property("AutoLineReduction", &TMenuItem::GetAutoLineReduction,
               &TMenuItem::SetAutoLineReduction)
        .Default(maParent);
    // Decided by HasBitmap, since calling GetBitmap to find out would create a bitmap.
    p.Property("Bitmap", &TMenuItem::GetBitmap, &TMenuItem::SetBitmap)
        .Stored([](const TMenuItem& item) { return item.HasBitmap(); });
    p.Property("Break", &TMenuItem::GetBreak, &TMenuItem::SetBreak).Default(mbNone);
    p.Property("Caption", &TMenuItem::GetCaption, &TMenuItem::SetCaption).Default(String());
    p.Property("Checked", &TMenuItem::GetChecked, &TMenuItem::SetChecked).Default(false);
    p.Property("Default", &TMenuItem::GetDefault, &TMenuItem::SetDefault).Default(false);
    p.Property("Enabled", &TMenuItem::GetEnabled, &TMenuItem::SetEnabled).Default(true);
    p.Property("GroupIndex", &TMenuItem::GetGroupIndex, &TMenuItem::SetGroupIndex)
        .Default(static_cast<Byte>(0));
    p.Property("HelpContext", &TMenuItem::GetHelpContext, &TMenuItem::SetHelpContext).Default(0);
    p.Property("Hint", &TMenuItem::GetHint, &TMenuItem::SetHint).Default(String());
    p.Property("ImageIndex", &TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    p.Property("RadioItem", &TMenuItem::GetRadioItem, &TMenuItem::SetRadioItem).Default(false);
    p.Property("ShortCut", &TMenuItem::GetShortCut, &TMenuItem::SetShortCut)
        .Default(static_cast<TShortCut>(0));
    p.Property("SubMenuImages", &TMenuItem::GetSubMenuImages, &TMenuItem::SetSubMenuImages);
    p.Property("Visible", &TMenuItem::GetVisible, &TMenuItem::SetVisible).Default(true);
    STATION_EVENT(p, OnClick);
    STATION_EVENT(p, OnDrawItem);
    STATION_EVENT(p, OnAdvancedDrawItem);
    STATION_EVENT(p, OnMeasureItem);
}

// Throws EMenuError for an index out of range, and Delete relies on that as its own check.
TMenuItem* TMenuItem::GetItems(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EMenuError(SMenuIndexError);
    return FItems[static_cast<std::size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item)
{
    Insert(GetCount(), Item);
}

// The checks all come before the first change, so a refused insert leaves the tree as it was. A
// null item is ignored; an index equal to the count appends.
void TMenuItem::Insert(Integer Index, TMenuItem* Item)
{
    if (!Item)
        return;
    // An item has at most one parent and must be removed from it before it can go elsewhere.
    if (Item->FParent)
        throw EMenuError(SMenuReinserted);
    // An item may not become a sub-item of itself or of its own sub-items.
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item)
            throw EMenuError(SMenuReinserted);
    if (Index < 0 || Index > GetCount())
        throw EMenuError(SMenuIndexError);
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    MenuChanged();
}

// Unlinks the item without freeing it; the caller has to free it or insert it again. Clear, in
// contrast, frees the items.
void TMenuItem::Delete(Integer Index)
{
    TMenuItem* item = GetItems(Index);
    // Called before the item is unlinked, so that open windows beneath it are closed and a pending
    // choice is dropped.
    MenuWindowsItemDestroyed(item);
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
    MenuChanged();
}

void TMenuItem::Remove(TMenuItem* Item)
{
    const Integer index = IndexOf(Item);
    if (index < 0)
        throw EMenuError(SMenuNotFound);
    Delete(index);
}

// Each item removes itself from FItems in its destructor, which is what ends the loop.
void TMenuItem::Clear()
{
    while (!FItems.empty())
        FItems.back()->Free();
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const
{
    const auto found = std::find(FItems.begin(), FItems.end(), Item);
    return found == FItems.end() ? -1 : static_cast<Integer>(found - FItems.begin());
}

// Searches the direct sub-items only, ignoring letter case and hotkey marks, and returns the first
// match or null.
TMenuItem* TMenuItem::Find(const String& Caption) const
{
    const String wanted = StripHotkey(Caption);
    for (TMenuItem* item : FItems)
        if (SameText(StripHotkey(item->FCaption), wanted))
            return item;
    return nullptr;
}

// FMenu is set on a menu's root alone, so the search climbs to the top. A tree that belongs to no
// menu gives null.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

Integer TMenuItem::GetMenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

// Value is the position after the move and is clamped to the list: with A, B, C, D, moving B to 3
// gives A, C, D, B. The list is changed directly instead of through Delete, which would close an
// open sub-menu of the item.
void TMenuItem::SetMenuIndex(Integer Value)
{
    if (!FParent)
        return;
    TMenuItem* parent = FParent;
    const Integer count = parent->GetCount();
    // The count is at least 1 here, because this item is in the list, so the clamp bounds are in
    // order.
    Value = std::clamp(Value, 0, count - 1);
    const Integer current = GetMenuIndex();
    if (Value == current)
        return;
    parent->FItems.erase(parent->FItems.begin() + current);
    parent->FItems.insert(parent->FItems.begin() + Value, this);
    parent->MenuChanged();
}

void TMenuItem::MenuChanged()
{
    MenuWindowsItemChanged(this);
}

// ---- TMenuItem: properties -------------------------------------------------------------

void TMenuItem::SetCaption(const String& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    MenuChanged();
}

void TMenuItem::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // Unchecking the siblings does not come back here, since this step is taken only when Value is
    // true.
    if (Value && FRadioItem)
        UncheckRadioSiblings();
    MenuChanged();
}

// The radio group is made of the items under the same parent that have RadioItem set and share the
// GroupIndex, the default 0 included.
void TMenuItem::UncheckRadioSiblings()
{
    if (!FParent)
        return;
    for (TMenuItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
            sibling->SetChecked(false);
}

void TMenuItem::SetRadioItem(bool Value)
{
    if (FRadioItem == Value)
        return;
    FRadioItem = Value;
    // A checked item that becomes a radio item joins a group that may already have a checked one.
    // The newcomer wins.
    if (FChecked && FRadioItem)
        UncheckRadioSiblings();
    MenuChanged();
}

void TMenuItem::SetGroupIndex(Byte Value)
{
    if (FGroupIndex == Value)
        return;
    FGroupIndex = Value;
    // Moving a checked radio item to another group unchecks that group's former choice. No
    // relayout is asked for here, since the group number is not displayed.
    if (FChecked && FRadioItem)
        UncheckRadioSiblings();
}

void TMenuItem::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    MenuChanged();
}

void TMenuItem::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    MenuChanged();
}

// The default item is drawn in bold and may be wider, so the change needs a new layout and not
// just a repaint.
void TMenuItem::SetDefault(bool Value)
{
    if (FDefault == Value)
        return;
    // One default item per sub-menu.
    if (Value && FParent)
        for (TMenuItem* sibling : FParent->FItems)
            if (sibling != this)
                sibling->FDefault = false;
    // The siblings' flags were cleared directly, without a notice for each; the single MenuChanged
    // below relayouts the window they share.
    FDefault = Value;
    MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    if (FShortCut == Value)
        return;
    FShortCut = Value;
    MenuChanged();
}

void TMenuItem::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    MenuChanged();
}

void TMenuItem::SetBreak(TMenuBreak Value)
{
    if (FBreak == Value)
        return;
    FBreak = Value;
    MenuChanged();
}

// Creates the bitmap on first use, so the result is never null. HasBitmap is the way to ask
// without creating one.
TBitmap* TMenuItem::GetBitmap()
{
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    return FBitmap.get();
}

// The contents are copied and the caller keeps its own bitmap. Null removes the item's bitmap.
void TMenuItem::SetBitmap(TBitmap* Value)
{
    if (!Value) {
        FBitmap.reset();
    } else {
        GetBitmap()->Assign(Value);
    }
    MenuChanged();
}

// The list is not owned. The free notification lets Notification clear the pointer when the list
// is destroyed first, so each request must be matched by a removal when the list changes.
void TMenuItem::SetSubMenuImages(TCustomImageList* Value)
{
    if (FSubMenuImages == Value)
        return;
    if (FSubMenuImages)
        FSubMenuImages->RemoveFreeNotification(this);
    FSubMenuImages = Value;
    if (FSubMenuImages)
        FSubMenuImages->FreeNotification(this);
    MenuChanged();
}

// ---- TMenuItem: action and click -------------------------------------------------------

TBasicAction* TMenuItem::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

// Null drops the link, and the item keeps the values it last took from the action. Otherwise the
// link is created once and reused for later actions.
void TMenuItem::SetAction(TBasicAction* Value)
{
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = std::make_unique<TMenuActionLink>(this);
    FActionLink->SetAction(Value);
    FActionLink->OnChange = TNotifyEvent(this, &TMenuItem::DoActionChange);
    // While the action is still loading, just the properties the item has at their defaults are
    // filled in, so values set on the item are kept.
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
    Value->FreeNotification(this);
}

void TMenuItem::DoActionChange(TObject* Sender)
{
    // A notice from an action the item no longer uses is ignored.
    if (Sender && Sender == GetAction())
        ActionChange(Sender, false);
}

// Copies the action's properties to the item. With CheckDefaults, a property changed from its
// default stays: an item captioned "Open" with no hint keeps its caption but takes the action's
// hint, and a disabled item stays disabled. Actions that are not a TCustomAction have nothing to
// copy.
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    if (!CheckDefaults || FCaption.empty())
        SetCaption(action->GetCaption());
    if (!CheckDefaults || !FChecked)
        SetChecked(action->GetChecked());
    if (!CheckDefaults || FEnabled)
        SetEnabled(action->GetEnabled());
    if (!CheckDefaults || FHelpContext == 0)
        SetHelpContext(action->GetHelpContext());
    if (!CheckDefaults || FHint.empty())
        SetHint(action->GetHint());
    if (!CheckDefaults || FGroupIndex == 0)
        SetGroupIndex(static_cast<Byte>(action->GetGroupIndex()));
    if (!CheckDefaults || FImageIndex == -1)
        SetImageIndex(action->GetImageIndex());
    if (!CheckDefaults || FShortCut == scNone)
        SetShortCut(action->GetShortCut());
    if (!CheckDefaults || FVisible)
        SetVisible(action->GetVisible());
    if (!CheckDefaults || !OnClick)
        OnClick = action->GetOnExecute();
}

// Lets the action refresh its state; called before the item is shown and before a shortcut is
// carried out. Without an action it does nothing.
void TMenuItem::InitiateAction()
{
    if (FActionLink)
        FActionLink->Update();
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    TBasicAction* action = GetAction();
    // An action with AutoCheck checks itself (and so the item) when it runs.
    if (FAutoCheck && !(action && dynamic_cast<TCustomAction*>(action) &&
                        static_cast<TCustomAction*>(action)->GetAutoCheck()))
        SetChecked(!FChecked);
    // A handler of the item's own replaces the action. Otherwise the action executes, except while
    // designing, where the plain OnClick is called if there is one. The check mark has changed by
    // then, so handlers see the new state, and nothing of the item is used after the call.
    if (OnClick && action && OnClick != action->GetOnExecute())
        OnClick(this);
    else if (!GetComponentState().Contains(csDesigning) && action)
        FActionLink->Execute(this);
    else if (OnClick)
        OnClick(this);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FSubMenuImages)
        FSubMenuImages = nullptr;
    // The action is being destroyed, so the link to it goes as well.
    if (FActionLink && AComponent == FActionLink->GetAction())
        SetAction(nullptr);
}

// ---- TMenuItem: streaming --------------------------------------------------------------

TComponent* TMenuItem::GetParentComponent() const
{
    // For a top-level entry the parent is the menu, not its root item, which stays out of the
    // stream.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
    // Insert refuses an item that still has a parent, so it is detached first. A Value that is
    // neither a menu nor an item leaves it without a parent.
    if (FParent)
        FParent->Remove(this);
    if (auto* menu = dynamic_cast<TMenu*>(Value))
        menu->GetItems()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // Walks a copy of the list, so Proc may add or remove items. Items not owned by Root are
    // skipped.
    for (TMenuItem* item : std::vector<TMenuItem*>(FItems))
        if (item->GetOwner() == Root)
            Proc(item);
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order)
{
    if (auto* item = dynamic_cast<TMenuItem*>(Child); item && item->FParent == this)
        item->SetMenuIndex(Order);
}

// ---- TMenu ------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner)
{
    // The root is never displayed as a row; it just holds the top-level entries. Its FMenu pointer
    // is what ties the whole tree to this menu.
    FItems = new TMenuItem(this);
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    // The root goes first, while the menu is whole; it frees the entries.
    if (FItems)
        std::exchange(FItems, nullptr)->Free();
    if (FImages)
        FImages->RemoveFreeNotification(this);
}

void TMenu::Publish(TPublisher<TMenu>& p)
{
    p.Property("AutoHotkeys", &TMenu::GetAutoHotkeys, &TMenu::SetAutoHotkeys).Default(maAutomatic);
    p.Property("AutoLineReduction", &TMenu::GetAutoLineReduction, &TMenu::SetAutoLineReduction)
        .Default(maAutomatic);
    p.Property("BiDiMode", &TMenu::GetBiDiMode, &TMenu::SetBiDiMode).Default(bdLeftToRight);
    p.Property("Images", &TMenu::GetImages, &TMenu::SetImages);
    p.Property("OwnerDraw", &TMenu::GetOwnerDraw, &TMenu::SetOwnerDraw).Default(false);
}

void TMenu::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    // FItems is null once the destructor has detached the root.
    if (FItems)
        MenuWindowsItemChanged(FItems);
}

namespace {

// Searches depth first and returns the first match. A hidden item is skipped along with everything
// beneath it, and an item with sub-items cannot match itself. Disabled items do match; IsShortCut
// deals with them.
TMenuItem* FindMenuShortCut(const TMenuItem* Parent, TShortCut ShortCut)
{
    for (Integer i = 0; i < Parent->GetCount(); ++i) {
        TMenuItem* item = Parent->GetItems(i);
        if (!item->GetVisible())
            continue;
        if (item->GetShortCut() == ShortCut && item->GetCount() == 0)
            return item;
        if (TMenuItem* found = FindMenuShortCut(item, ShortCut))
            return found;
    }
    return nullptr;
}

} // namespace

TMenuItem* TMenu::FindItemByShortCut(TShortCut ShortCut) const
{
    // Without this test, scNone would match the first item that has no shortcut.
    if (ShortCut == scNone || !FItems)
        return nullptr;
    return FindMenuShortCut(FItems, ShortCut);
}

// Returns true when the item was clicked. False leaves the key unhandled, which covers both no
// match and a disabled item on the way.
bool TMenu::IsShortCut(TWMKey& Message)
{
    const TShortCut shortCut =
        ShortCut(static_cast<Word>(Message.CharCode), KeyDataToShiftState(Message.KeyData));
    TMenuItem* item = FindItemByShortCut(shortCut);
    if (!item)
        return false;
    // The parents' actions first: a disabled sub-menu disables its items.
    std::vector<TMenuItem*> chain;
    // Inserting at the front puts the outermost item first: for Save inside File the chain is
    // File, Save. The root is left out.
    for (TMenuItem* p = item; p && p != FItems; p = p->GetParent())
        chain.insert(chain.begin(), p);
    for (TMenuItem* p : chain) {
        p->InitiateAction();
        // Tested right after the update, which may just have changed it. The matched item is the
        // last link of the chain, so it is checked too.
        if (!p->GetEnabled())
            return false;
    }
    item->Click();
    return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // The root's sub-items are passed off as the menu's own children, matching what
    // GetParentComponent reports for them.
    if (FItems)
        FItems->GetChildren(Proc, Root);
}

void TMenu::SetChildOrder(TComponent* Child, Integer Order)
{
    if (FItems)
        FItems->SetChildOrder(Child, Order);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

// ---- TPopupMenu -------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu()
{
    // The component may live on after the menu and must not notify a destroyed one.
    if (FPopupComponent)
        FPopupComponent->RemoveFreeNotification(this);
}

void TPopupMenu::Publish(TPublisher<TPopupMenu>& p)
{
    p.Property("Alignment", &TPopupMenu::GetAlignment, &TPopupMenu::SetAlignment).Default(paLeft);
    p.Property("AutoPopup", &TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    p.Property("TrackButton", &TPopupMenu::GetTrackButton, &TPopupMenu::SetTrackButton)
        .Default(tbRightButton);
    STATION_EVENT(p, OnClose);
    STATION_EVENT(p, OnPopup);
}

// The component is not owned. It is watched through a free notification, so the pointer becomes
// null when the component is destroyed.
void TPopupMenu::SetPopupComponent(TComponent* Value)
{
    if (FPopupComponent == Value)
        return;
    if (FPopupComponent)
        FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = Value;
    if (FPopupComponent)
        FPopupComponent->FreeNotification(this);
}

// Called at the start of Popup, before the items are checked for anything visible, so it can run
// without a menu appearing.
void TPopupMenu::DoPopup(TObject* Sender)
{
    if (OnPopup)
        OnPopup(Sender);
}

// Called after the menu's windows are gone and before the chosen item is clicked. Popup does not
// reach it when there was nothing to show.
void TPopupMenu::DoClose()
{
    if (OnClose)
        OnClose(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}
