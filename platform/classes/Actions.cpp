/*
 * Ties actions to the links of their clients and runs the handlers. The connection is held at both
 * ends, as a plain pointer in the action's FClients and as FAction in the link, and
 * RegisterChanges and UnRegisterChanges update the two together. Either side may be destroyed
 * first, since each destructor clears the other's pointer. A call enters through the link, which
 * names the component for its duration; changes travel the other way, from the action to each
 * link.
 */
#include "platform/classes/Actions.h"

#include <algorithm>

// ---- TBasicAction -----------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction()
{
    while (!FClients.empty()) {
        TBasicActionLink* link = FClients.back();
        FClients.pop_back();
        // Cleared directly, so that the link's own destructor later finds no action to unregister
        // from.
        link->FAction = nullptr;
    }
}

void TBasicAction::Publish(TPublisher<TBasicAction>& p)
{
    p.Property("OnExecute", &TBasicAction::GetOnExecute, &TBasicAction::SetOnExecute);
    STATION_EVENT(p, OnUpdate);
}

bool TBasicAction::HandlesTarget(TObject*)
{
    return false;
}

void TBasicAction::UpdateTarget(TObject*) {}

void TBasicAction::ExecuteTarget(TObject*) {}

bool TBasicAction::Execute()
{
    if (!FOnExecute)
        return false;
    FOnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value)
{
    if (!Value)
        return;
    Value->FAction = this;
    FClients.push_back(Value);
}

// A link that is not registered here is left untouched, its FAction included.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value)
{
    const auto found = std::find(FClients.begin(), FClients.end(), Value);
    if (found == FClients.end())
        return;
    FClients.erase(found);
    Value->FAction = nullptr;
}

void TBasicAction::SetActionComponent(TComponent* Value)
{
    if (FActionComponent == Value)
        return;
    // The free notification makes the component report its destruction to Notification, which then
    // drops the pointer. Moving to another component has to withdraw the old request first.
    if (FActionComponent)
        FActionComponent->RemoveFreeNotification(this);
    FActionComponent = Value;
    if (FActionComponent)
        FActionComponent->FreeNotification(this);
}

void TBasicAction::SetOnExecute(const TNotifyEvent& Value)
{
    if (FOnExecute == Value)
        return;
    // Links hear of the new handler while GetOnExecute still returns the old one, so an override
    // can compare the two.
    for (TBasicActionLink* link : FClients)
        link->SetOnExecute(Value);
    FOnExecute = Value;
    Change();
}

void TBasicAction::Change()
{
    if (OnChange)
        OnChange(this);
    // Indexing rereads the size on each pass, because a link's Change may register or unregister
    // links and so invalidate iterators.
    for (std::size_t i = 0; i < FClients.size(); ++i)
        FClients[i]->Change();
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FActionComponent)
        FActionComponent = nullptr;
}

// ---- TBasicActionLink -------------------------------------------------------

TBasicActionLink::TBasicActionLink(TObject* AClient)
{
    AssignClient(AClient);
}

TBasicActionLink::~TBasicActionLink()
{
    if (FAction)
        FAction->UnRegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent)
{
    if (!FAction)
        return false;
    TBasicAction* action = FAction;
    action->SetActionComponent(AComponent);
    // The destructor clears the component on a normal return and on an exception alike. It goes
    // through Link->FAction, not the saved pointer, because the handler may destroy the action,
    // which sets that field to null.
    struct TClear {
        TBasicActionLink* Link;
        ~TClear()
        {
            if (Link->FAction)
                Link->FAction->SetActionComponent(nullptr);
        }
    } clear{this};
    return action->Execute();
}

bool TBasicActionLink::Update()
{
    return FAction && FAction->Update();
}

void TBasicActionLink::SetAction(TBasicAction* Value)
{
    if (FAction == Value)
        return;
    if (FAction)
        FAction->UnRegisterChanges(this);
    FAction = nullptr;
    if (Value)
        Value->RegisterChanges(this);
}

void TBasicActionLink::SetOnExecute(const TNotifyEvent&) {}

void TBasicActionLink::AssignClient(TObject*) {}

void TBasicActionLink::Change()
{
    if (OnChange)
        OnChange(FAction);
}
