// Actions, action lists and the links of controls to actions.

#include "platform/controls/ActnList.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>

namespace {

// Keeps controls in step with shared actions and routes the running and updating of those actions.
// A property setter of an action first offers the new value to its links, then stores it and calls
// Change; a control's link passes the value on only while the control still shows the old one.
// Execute and Update try the action list first, then the application, the action's own handler and
// a final dispatch. Action and list hold plain pointers to each other, as do action and link, so
// each side's destructor detaches the other. The constant below registers the two concrete classes
// during static initialization.
[[maybe_unused]] const bool ActnListClassesRegistered = [] {
    RegisterClasses({TAction::StaticClass(), TActionList::StaticClass()});
    return true;
}();

} // namespace

// ---- TActionLink ------------------------------------------------------------------------

TActionLink::TActionLink(TObject* AClient) : TBasicActionLink(AClient) {}

// The action keeps a raw pointer to this link in FLinks, so it has to go before the link does;
// otherwise the next property change would call through a dangling pointer.
TActionLink::~TActionLink()
{
    if (TCustomAction* action = CustomAction())
        std::erase(action->FLinks, this);
}

TCustomAction* TActionLink::CustomAction() const
{
    return dynamic_cast<TCustomAction*>(GetAction());
}

// Keeps FLinks of the old and the new action in step with the link's own pointer. The old action
// must be looked up before the base call, because CustomAction reads whatever GetAction returns at
// that moment. An action that is not a TCustomAction is still stored by the base but gets no
// FLinks entry.
void TActionLink::SetAction(TBasicAction* Value)
{
    if (GetAction() == Value)
        return;
    if (TCustomAction* old = CustomAction())
        std::erase(old->FLinks, this);
    TBasicActionLink::SetAction(Value);
    if (TCustomAction* action = CustomAction())
        action->FLinks.push_back(this);
}

// At this level a property counts as linked whenever the action is a TCustomAction, and the same
// holds for the tests below. The overrides in TControlActionLink call these first, which is what
// makes their use of CustomAction() without a null check valid.
bool TActionLink::IsCaptionLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsCheckedLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsEnabledLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsGroupIndexLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsHelpContextLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsHintLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsImageIndexLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsShortCutLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsVisibleLinked()
{
    return CustomAction() != nullptr;
}

// ---- TControlActionLink -----------------------------------------------------------------
// A property stays linked while the control still shows the action's
// value: one set on the control by hand is left alone.

namespace {
// Raised and lowered only by the constructor and destructor of TControlActionLink. Copying is
// deleted there, since a copied link would lower the count without having raised it.
Integer GLiveControlLinks = 0;
}

TControlActionLink::TControlActionLink(TObject* AClient) : TActionLink(AClient)
{
    // Virtual calls made while the base constructor runs cannot reach this class's override, so
    // FClient is filled in here. The qualified name states that exactly this version is meant,
    // even when a subclass is being built.
    TControlActionLink::AssignClient(AClient);
    ++GLiveControlLinks;
}

TControlActionLink::~TControlActionLink()
{
    --GLiveControlLinks;
}

Integer TControlActionLink::LiveCount()
{
    return GLiveControlLinks;
}

// A client that is not a TControl leaves FClient null; every linked test then answers false and
// the setters do nothing.
void TControlActionLink::AssignClient(TObject* AClient)
{
    FClient = dynamic_cast<TControl*>(AClient);
}

// Compares the control with the value the action holds now, which works because
// TCustomAction::SetCaption calls the links before it stores the new caption. With both at "Open",
// a change to "Save" reaches the control; if the control had been set to "Load", the test fails
// and "Load" stays. Enabled, Hint and Visible follow the same scheme.
bool TControlActionLink::IsCaptionLinked()
{
    return TActionLink::IsCaptionLinked() && FClient &&
           FClient->GetCaption() == CustomAction()->GetCaption();
}

bool TControlActionLink::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && FClient &&
           FClient->GetEnabled() == CustomAction()->GetEnabled();
}

bool TControlActionLink::IsHintLinked()
{
    return TActionLink::IsHintLinked() && FClient &&
           FClient->GetHint() == CustomAction()->GetHint();
}

bool TControlActionLink::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && FClient &&
           FClient->GetVisible() == CustomAction()->GetVisible();
}

// Uses GetAction rather than CustomAction, so the click handler can be linked to an action that is
// not a TCustomAction. A control whose OnClick differs from the action's OnExecute keeps its own
// handler.
bool TControlActionLink::IsOnExecuteLinked()
{
    return GetAction() && FClient && FClient->OnClick == GetAction()->GetOnExecute();
}

void TControlActionLink::SetCaption(const String& Value)
{
    if (IsCaptionLinked())
        FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked())
        FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value)
{
    if (IsHintLinked())
        FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked())
        FClient->SetVisible(Value);
}

void TControlActionLink::SetOnExecute(const TNotifyEvent& Value)
{
    if (IsOnExecuteLinked())
        FClient->OnClick = Value;
}

// ---- TContainedAction -------------------------------------------------------------------

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// RemoveAction also calls the list's Change, so an OnChange handler can run while this action is
// being destroyed.
TContainedAction::~TContainedAction()
{
    if (FActionList)
        FActionList->RemoveAction(this);
}

void TContainedAction::Publish(TPublisher<TContainedAction>& p)
{
    p.Property("Category", &TContainedAction::GetCategory, &TContainedAction::SetCategory)
        .Default(String());
}

// Stops at the first step that reports the action handled. An action without a list simply starts
// with the application.
bool TContainedAction::Execute()
{
    if (FActionList && FActionList->ExecuteAction(this))
        return true;
    if (Application->ExecuteAction(this))
        return true;
    if (TBasicAction::Execute())
        return true;
    return Application->DispatchAction(CM_ACTIONEXECUTE, this);
}

bool TContainedAction::Update()
{
    if (FActionList && FActionList->UpdateAction(this))
        return true;
    if (Application->UpdateAction(this))
        return true;
    if (TBasicAction::Update())
        return true;
    return Application->DispatchAction(CM_ACTIONUPDATE, this);
}

// Leaves the old list before joining the new one, so an action is never in two lists; null only
// detaches. OnChange runs on both lists when the action moves between them.
void TContainedAction::SetActionList(TCustomActionList* Value)
{
    if (FActionList == Value)
        return;
    if (FActionList)
        FActionList->RemoveAction(this);
    if (Value)
        Value->AddAction(this);
}

void TContainedAction::SetCategory(const String& Value)
{
    if (FCategory == Value)
        return;
    FCategory = Value;
    if (FActionList)
        FActionList->Change();
}

Integer TContainedAction::GetIndex() const
{
    return FActionList ? FActionList->IndexOfAction(this) : -1;
}

// Moves the action so that it ends up at Value, clamped to the list. From A, B, C, D, moving A to
// 2 first leaves B, C, D and then gives B, C, A, D; a Value of 9 would be clamped to 3. Erasing
// before inserting is what makes Value the final position, with no correction for moves to the
// right.
void TContainedAction::SetIndex(Integer Value)
{
    if (!FActionList)
        return;
    auto& list = FActionList->FActions;
    const Integer current = GetIndex();
    const Integer count = static_cast<Integer>(list.size());
    Value = std::clamp(Value, 0, count - 1);
    if (current < 0 || current == Value)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + Value, this);
    FActionList->Change();
}

TComponent* TContainedAction::GetParentComponent() const
{
    return FActionList;
}

// A parent that is not an action list, null included, is ignored and the action stays in its
// present list.
void TContainedAction::SetParentComponent(TComponent* AParent)
{
    if (auto* list = dynamic_cast<TCustomActionList*>(AParent))
        SetActionList(list);
}

// ---- TCustomAction ----------------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

TCustomAction::~TCustomAction()
{
    // Calls the base version by its qualified name on purpose: TActionLink::SetAction would erase
    // the link from FLinks while this loop is walking it. The links themselves are not deleted,
    // they just lose their action.
    for (TActionLink* link : FLinks)
        link->TBasicActionLink::SetAction(nullptr);
    FLinks.clear();
}

// The defaults given here equal the initial values of the fields in the class, such as true for
// Enabled and -1 for ImageIndex. Change the two together.
void TCustomAction::Publish(TPublisher<TCustomAction>& p)
{
    p.Property("AutoCheck", &TCustomAction::GetAutoCheck, &TCustomAction::SetAutoCheck)
        .Default(false);
    p.Property("Caption", &TCustomAction::GetCaption, &TCustomAction::SetCaption).Default(String());
    p.Property("Checked", &TCustomAction::GetChecked, &TCustomAction::SetChecked).Default(false);
    p.Property("Enabled", &TCustomAction::GetEnabled, &TCustomAction::SetEnabled).Default(true);
    p.Property("GroupIndex", &TCustomAction::GetGroupIndex, &TCustomAction::SetGroupIndex)
        .Default(0);
    p.Property("HelpContext", &TCustomAction::GetHelpContext, &TCustomAction::SetHelpContext)
        .Default(0);
    p.Property("Hint", &TCustomAction::GetHint, &TCustomAction::SetHint).Default(String());
    p.Property("ImageIndex", &TCustomAction::GetImageIndex, &TCustomAction::SetImageIndex)
        .Default(-1);
    p.Property("ShortCut", &TCustomAction::GetShortCut, &TCustomAction::SetShortCut)
        .Default(static_cast<TShortCut>(0));
    p.Property("Visible", &TCustomAction::GetVisible, &TCustomAction::SetVisible).Default(true);
}

template <class F> void TCustomAction::ForEachLink(F Apply)
{
    // A client may drop its link while being told (it frees itself).
    const std::vector<TActionLink*> links = FLinks;
    // Looks each link up in the live list before calling it. A link that an earlier call removed
    // is only compared by address and never dereferenced.
    for (TActionLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            Apply(link);
}

// Both asSuspended and asSuspendedEnabled count as suspended; an action without a list never is.
bool TCustomAction::Suspended() const
{
    return GetActionList() && GetActionList()->GetState() != asNormal;
}

bool TCustomAction::Execute()
{
    if (Suspended())
        return false;
    // Gives the update handlers a chance to change Enabled just before it is tested. The result is
    // ignored, because whether somebody handled the update does not decide whether the action may
    // run.
    Update();
    if (!FEnabled)
        return false;
    // An ungrouped action flips on each run, while a checked one with a nonzero GroupIndex stays
    // checked, like a radio button. With GroupIndex 0 checked becomes unchecked; with GroupIndex 2
    // it remains as it is. This happens before the handlers run, so they see the new state.
    if (FAutoCheck && (!FChecked || FGroupIndex == 0))
        SetChecked(!FChecked);
    return TContainedAction::Execute();
}

bool TCustomAction::Update()
{
    if (Suspended())
        return false;
    return TContainedAction::Update();
}

// The links must be told before FCaption changes, since they decide whether they are still linked
// by comparing with the old value. The other linked properties keep the same order. Setting an
// equal value returns early and notifies nobody.
void TCustomAction::SetCaption(const String& Value)
{
    if (FCaption == Value)
        return;
    ForEachLink([&](TActionLink* l) { l->SetCaption(Value); });
    FCaption = Value;
    Change();
}

void TCustomAction::SetChecked(bool Value)
{
    // FChecking turns away a nested call on the same action, for instance from a client that
    // reacts to the new state by setting Checked again.
    if (FChecked == Value || FChecking)
        return;
    FChecking = true;
    // Clears the flag on every way out, including an exception from a link or a handler; otherwise
    // the action would ignore all later changes of Checked.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FChecking};
    ForEachLink([&](TActionLink* l) { l->SetChecked(Value); });
    FChecked = Value;
    // Runs after FChecked is stored. The nested calls pass false and so never enter this block
    // themselves, which keeps the unchecking from spreading back. The count is read again on each
    // pass, because handlers called from SetChecked may alter the list.
    if (Value && FGroupIndex > 0 && GetActionList()) {
        TCustomActionList* list = GetActionList();
        for (Integer i = 0; i < list->GetActionCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(list->GetActions(i));
            if (other && other != this && other->FGroupIndex == FGroupIndex)
                other->SetChecked(false);
        }
    }
    Change();
}

void TCustomAction::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    ForEachLink([&](TActionLink* l) { l->SetEnabled(Value); });
    FEnabled = Value;
    Change();
}

void TCustomAction::SetGroupIndex(Integer Value)
{
    if (FGroupIndex == Value)
        return;
    ForEachLink([&](TActionLink* l) { l->SetGroupIndex(Value); });
    FGroupIndex = Value;
    Change();
}

void TCustomAction::SetHelpContext(Integer Value)
{
    if (FHelpContext == Value)
        return;
    ForEachLink([&](TActionLink* l) { l->SetHelpContext(Value); });
    FHelpContext = Value;
    Change();
}

void TCustomAction::SetHint(const String& Value)
{
    if (FHint == Value)
        return;
    ForEachLink([&](TActionLink* l) { l->SetHint(Value); });
    FHint = Value;
    Change();
}

void TCustomAction::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    ForEachLink([&](TActionLink* l) { l->SetImageIndex(Value); });
    FImageIndex = Value;
    Change();
}

void TCustomAction::SetShortCut(TShortCut Value)
{
    if (FShortCut == Value)
        return;
    ForEachLink([&](TActionLink* l) { l->SetShortCut(Value); });
    FShortCut = Value;
    Change();
}

void TCustomAction::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    ForEachLink([&](TActionLink* l) { l->SetVisible(Value); });
    FVisible = Value;
    Change();
}

// No links are told, as TActionLink has no setter for AutoCheck.
void TCustomAction::SetAutoCheck(bool Value)
{
    if (FAutoCheck == Value)
        return;
    FAutoCheck = Value;
    Change();
}

TCustomImageList* TCustomAction::GetImages() const
{
    return GetActionList() ? GetActionList()->GetImages() : nullptr;
}

// ---- TCustomActionList ------------------------------------------------------------------

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList()
{
    // The list does not delete its actions here. Clearing FActionList keeps a surviving action
    // from calling into a destroyed list, and because RemoveAction is not used, OnChange stays
    // silent during destruction.
    while (!FActions.empty()) {
        TContainedAction* action = FActions.back();
        FActions.pop_back();
        action->FActionList = nullptr;
    }
    if (FImages)
        FImages->RemoveFreeNotification(this);
}

void TCustomActionList::Publish(TPublisher<TCustomActionList>& p)
{
    p.Property("Images", &TCustomActionList::GetImages, &TCustomActionList::SetImages);
    p.Property("State", &TCustomActionList::GetState, &TCustomActionList::SetState)
        .Default(asNormal);
    STATION_EVENT(p, OnChange);
    STATION_EVENT(p, OnExecute);
    STATION_EVENT(p, OnUpdate);
}

TContainedAction* TCustomActionList::GetActions(Integer Index) const
{
    if (Index < 0 || Index >= GetActionCount())
        throw EListError(Format(SListIndexError, {Index}));
    return FActions[static_cast<std::size_t>(Index)];
}

Integer TCustomActionList::IndexOfAction(const TContainedAction* Action) const
{
    const auto found = std::find(FActions.begin(), FActions.end(), Action);
    return found == FActions.end() ? -1 : static_cast<Integer>(found - FActions.begin());
}

// The result stays false when the list is not in asNormal or has no handler, so the caller goes on
// to its next step.
bool TCustomActionList::ExecuteAction(TBasicAction* Action)
{
    bool handled = false;
    if (FState == asNormal && OnExecute)
        OnExecute(Action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action)
{
    bool handled = false;
    if (FState == asNormal && OnUpdate)
        OnUpdate(Action, handled);
    return handled;
}

bool TCustomActionList::IsShortCut(Word Key, TShiftState Shift)
{
    if (FState != asNormal)
        return false;
    const TShortCut shortCut = ShortCut(Key, Shift);
    // A key that makes no shortcut has to stop here, or it would match the actions whose ShortCut
    // is unset.
    if (shortCut == scNone)
        return false;
    for (TContainedAction* action : std::vector<TContainedAction*>(FActions)) {
        auto* custom = dynamic_cast<TCustomAction*>(action);
        // The first match decides. If that action is disabled, false is returned and later actions
        // with the same shortcut are not tried.
        if (custom && custom->GetShortCut() == shortCut)
            return custom->HandleShortCut();
    }
    return false;
}

// The free notification moves along with the pointer, so that Notification can clear FImages when
// the image list is destroyed first.
void TCustomActionList::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    Change();
}

void TCustomActionList::SetState(TActionListState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    // Enabled is overwritten and the earlier values are not kept, so going back to asNormal leaves
    // these actions enabled.
    if (Value == asSuspendedEnabled)
        for (TContainedAction* action : FActions)
            if (auto* custom = dynamic_cast<TCustomAction*>(action))
                custom->SetEnabled(true);
}

// Reports only the actions owned by Root; an action in this list with another owner is passed
// over.
void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    for (TContainedAction* action : FActions)
        if (action->GetOwner() == Root)
            Proc(action);
}

void TCustomActionList::SetChildOrder(TComponent* Child, Integer Order)
{
    if (auto* action = dynamic_cast<TContainedAction*>(Child);
        action && action->FActionList == this)
        action->SetIndex(Order);
}

// An action may arrive here that is not in this list; RemoveAction then finds nothing and returns
// without a change.
void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    else if (auto* action = dynamic_cast<TContainedAction*>(AComponent))
        RemoveAction(action);
}

// Does not look for duplicates: the caller must have taken the action out of its former list, as
// SetActionList does. Both directions of the link are set before Change, so an OnChange handler
// sees the action fully in place.
void TCustomActionList::AddAction(TContainedAction* Action)
{
    FActions.push_back(Action);
    Action->FActionList = this;
    Action->FreeNotification(this);
    Change();
}

// Undoes AddAction step by step and calls Change last. A second call for the same action has no
// effect, so it does not matter whether the action's destructor or a notification comes first.
void TCustomActionList::RemoveAction(TContainedAction* Action)
{
    const auto found = std::find(FActions.begin(), FActions.end(), Action);
    if (found == FActions.end())
        return;
    FActions.erase(found);
    Action->FActionList = nullptr;
    Action->RemoveFreeNotification(this);
    Change();
}

void TCustomActionList::Change()
{
    if (OnChange)
        OnChange(this);
}
