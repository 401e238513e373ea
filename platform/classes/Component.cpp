/*
 * Maintains a tree of named components in which owners free what they own and interested
 * components hear when another goes. InsertComponent and RemoveComponent keep the owner's list,
 * the child's owner link and the owner's published field in step, and announce the change through
 * Notification, which runs down the owned tree. Components outside a common owner are linked in
 * pairs by FreeNotification. Destruction marks the tree csDestroying first, then tells the linked
 * listeners, frees the owned components and finally leaves the owner.
 */
#include "platform/classes/Component.h"

#include "platform/classes/Actions.h"
#include "platform/classes/ClassesConsts.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

namespace {

bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// An absent item is no error: both ends of a link may try to remove it.
void EraseOne(std::vector<TComponent*>& list, TComponent* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end())
        list.erase(found);
}

} // namespace

bool IsValidIdent(const String& Ident)
{
    // The empty test comes first because front() and begin() + 1 need a character. "Edit1" and
    // "_x" pass, "1Edit" does not.
    return !Ident.empty() && IsIdentStart(Ident.front()) &&
           std::all_of(Ident.begin() + 1, Ident.end(), IsIdentChar);
}

TComponent::TComponent(TComponent* AOwner)
{
    // The name is still empty here, so the duplicate check and SetReference do nothing; the
    // owner's published field is filled later by SetName.
    if (AOwner)
        AOwner->InsertComponent(this);
}

// As the design orders it: mark the tree, tell the free-notification
// listeners, free what this owns (last first), leave the owner.
TComponent::~TComponent()
{
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    // FOwner is already nil when DestroyComponents of the owner is doing the freeing, so the
    // owner's list is not touched twice.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::Free()
{
    // Must come before the delete: derived destructors run ahead of ~TComponent, which would mark
    // the tree too late for them.
    Destroying();
    delete this;
}

TComponent* TComponent::GetComponents(Integer Index) const
{
    if (Index < 0 || Index >= GetComponentCount())
        throw EListError(Format(SListIndexError, {Index}));
    return FComponents[static_cast<std::size_t>(Index)];
}

Integer TComponent::GetComponentIndex() const
{
    if (!FOwner)
        return -1;
    const auto& list = FOwner->FComponents;
    const auto found = std::find(list.begin(), list.end(), this);
    return found == list.end() ? -1 : static_cast<Integer>(found - list.begin());
}

void TComponent::SetComponentIndex(Integer Value)
{
    const Integer current = GetComponentIndex();
    if (current < 0)
        return;
    auto& list = FOwner->FComponents;
    // With three components, 10 becomes 2 and -5 becomes 0. The list holds at least this
    // component, so the upper bound is not below 0.
    Value = std::clamp(Value, 0, static_cast<Integer>(list.size()) - 1);
    if (Value == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + Value, this);
}

void TComponent::SetName(const String& NewName)
{
    if (FName == NewName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(Format(SInvalidName, {NewName}));
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    // SetReference looks the field up by the current FName, so the old field is cleared before the
    // name changes and the new one set after. Both checks above come first, so a refused name
    // leaves everything as it was.
    SetReference(false);
    ChangeName(NewName);
    SetReference(true);
}

void TComponent::ChangeName(const String& NewName)
{
    FName = NewName;
}

// Also checked when a named component joins: names stay unique among the
// owner's components however they got there.
void TComponent::ValidateRename(TComponent* AComponent, const String& CurName,
                                const String& NewName)
{
    // A change of case only, such as "edit1" to "Edit1", skips the search, which would otherwise
    // find the component itself. An empty new name matches nothing in FindComponent.
    if (AComponent && !SameText(CurName, NewName) && FindComponent(NewName))
        throw EComponentError(Format(SDuplicateName, {NewName}));
}

void TComponent::ValidateContainer(TComponent* AComponent)
{
    // AComponent is the future owner here; it gets its say about this component through
    // ValidateInsert.
    AComponent->ValidateInsert(this);
}

void TComponent::ValidateInsert(TComponent*) {}

void TComponent::SetReference(bool Enable)
{
    if (!FOwner || FName.empty())
        return;
    const TPublishedField* field = FindPublishedField(ClassTypeOf(FOwner), FName);
    if (!field)
        return;
    // Cleared only if it still points here, so a field since set to another component keeps its
    // value.
    if (Enable)
        field->Set(FOwner, this);
    else if (field->Get(FOwner) == this)
        field->Set(FOwner, nullptr);
}

void TComponent::SetSubComponent(bool IsSubComponent)
{
    if (IsSubComponent)
        FComponentStyle.Include(csSubComponent);
    else
        FComponentStyle.Exclude(csSubComponent);
}

// ---- Ownership --------------------------------------------------------------

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    AComponent->FOwner = nullptr;
    EraseOne(FComponents, AComponent);
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->FOwner == this)
        return;
    AComponent->ValidateContainer(this);
    // The current name is passed as empty so that the joining component's name is checked as new.
    // This runs before it leaves its old owner, so a clash keeps it there.
    ValidateRename(AComponent, String(), AComponent->FName);
    // A component has one owner: leave the old one first, so that no two
    // lists hold it and neither frees it twice.
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    AComponent->SetReference(true);
    if (FComponentState.Contains(csDesigning))
        AComponent->SetDesigning(true);
    // The new component is already in the list, so it receives its own opInsert too.
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (AComponent->FOwner != this)
        return;
    ValidateRename(AComponent, AComponent->FName, String());
    // Sent while the component is still in the list and its field still set, so it and its
    // siblings all hear of it.
    Notification(AComponent, opRemove);
    AComponent->SetReference(false);
    Remove(AComponent);
}

void TComponent::DestroyComponents()
{
    const bool designingInline =
        FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline);
    // Each component is unlinked before it is freed, so its destructor finds no owner to leave.
    // The list is read afresh each turn, since freeing one component may remove others. Plain
    // Remove skips the opRemove broadcast.
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        // Siblings learn of a watched component's end through the owner.
        if (instance->FComponentState.Contains(csFreeNotification) || designingInline)
            RemoveComponent(instance);
        else
            Remove(instance);
        instance->Free();
    }
}

void TComponent::Destroying()
{
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* component : FComponents)
        component->Destroying();
}

TComponent* TComponent::FindComponent(const String& AName) const
{
    // Several owned components may be unnamed, so an empty name must not match the first of them.
    if (AName.empty())
        return nullptr;
    for (TComponent* component : FComponents)
        if (SameText(component->FName, AName))
            return component;
    return nullptr;
}

// ---- Notifications ----------------------------------------------------------

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // Components of the same owner hear of each other through the owner.
    if (!FOwner || AComponent->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) ==
            FFreeNotifies.end()) {
            // Added before the call back, which ends the mutual recursion: A adds B, B adds A,
            // then A finds B in its list and stops.
            FFreeNotifies.push_back(AComponent);
            AComponent->FreeNotification(this);
        }
    }
    // Set even for a common owner: DestroyComponents reads it to choose RemoveComponent, which
    // tells the siblings.
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
    EraseOne(FFreeNotifies, AComponent);
}

void TComponent::RemoveFreeNotifications()
{
    // Each listener normally unlinks itself in Notification; the index is
    // clipped to what is left after every call.
    for (std::size_t i = FFreeNotifies.size(); i > 0;) {
        // With three listeners i goes 2, 1, 0. If the call at 2 drops two of them, one is left and
        // i is clipped to 1, so the next read is at 0.
        --i;
        FFreeNotifies[i]->Notification(this, opRemove);
        i = std::min(i, FFreeNotifies.size());
    }
    // Listeners whose Notification did not unlink must not keep a pointer
    // to this component.
    for (TComponent* listener : FFreeNotifies)
        listener->RemoveNotification(this);
    FFreeNotifies.clear();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // Drops the link on both sides. An override that does not call this version keeps the link and
    // cuts off the components owned below it.
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // Last first; the list may shrink while it is told.
    for (std::size_t i = FComponents.size(); i > 0;) {
        --i;
        FComponents[i]->Notification(AComponent, Operation);
        i = std::min(i, FComponents.size());
    }
}

// ---- Streaming and design-time entry points ---------------------------------

void TComponent::GetChildren(TGetChildProc, TComponent*) {}

void TComponent::SetChildOrder(TComponent*, Integer) {}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TComponent::Updating()
{
    FComponentState.Include(csUpdating);
}

void TComponent::Updated()
{
    FComponentState.Exclude(csUpdating);
}

void TComponent::SetAncestor(bool Value)
{
    if (Value)
        FComponentState.Include(csAncestor);
    else
        FComponentState.Exclude(csAncestor);
    // Goes through the virtual method, so each owned component's override runs and passes the
    // value further down.
    for (TComponent* component : FComponents)
        component->SetAncestor(Value);
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (SetChildren)
        for (TComponent* component : FComponents)
            component->SetDesigning(Value);
}

void TComponent::SetInline(bool Value)
{
    // Not passed on to owned components. Together with csDesigning it makes DestroyComponents
    // announce each removal.
    if (Value)
        FComponentState.Include(csInline);
    else
        FComponentState.Exclude(csInline);
}

void TComponent::SetDesignInstance(bool Value)
{
    if (Value)
        FComponentState.Include(csDesignInstance);
    else
        FComponentState.Exclude(csDesignInstance);
}

// ---- Actions and interfaces -------------------------------------------------

bool TComponent::ExecuteAction(TBasicAction* Action)
{
    // False tells the caller that the action was not carried out here, for a nil action as well as
    // for one that does not handle this target.
    if (!Action || !Action->HandlesTarget(this))
        return false;
    Action->ExecuteTarget(this);
    return true;
}

bool TComponent::UpdateAction(TBasicAction* Action)
{
    if (!Action || !Action->HandlesTarget(this))
        return false;
    Action->UpdateTarget(this);
    return true;
}

HRESULT TComponent::QueryInterface(const TGUID& iid, void** obj)
{
    // _AddRef and _Release of this class do not count, so an interface obtained here does not keep
    // the component alive.
    return QueryInterfaceOf(this, iid, obj);
}

// The name travels in each object's header of a form description, so it is
// published but never written as a property.
void TComponent::Publish(TPublisher<TComponent>& p)
{
    p.Property("Name", &TComponent::GetName, &TComponent::SetName).Stored(false);
    // The default equals the initial value of FTag; change both together.
    p.Property("Tag", &TComponent::GetTag, &TComponent::SetTag).Default(0);
}
