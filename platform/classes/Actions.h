#pragma once
// The base of actions and of the links that tie a client (a control, a menu
// item) to an action. The concrete actions and action lists belong to the
// controls layer; TComponent::ExecuteAction / UpdateAction need these.

#include "platform/classes/Component.h"
#include "platform/classes/Events.h"

#include <vector>

class TBasicActionLink;

class TBasicAction : public TComponent {
    STATION_CLASS(TBasicAction, TComponent)

public:
    explicit TBasicAction(TComponent* AOwner);
    // Detaches every link still registered.
    ~TBasicAction() override;

    // Whether the action can work on Target; false here.
    virtual bool HandlesTarget(TObject* Target);
    virtual void UpdateTarget(TObject* Target);
    virtual void ExecuteTarget(TObject* Target);
    // Calls OnExecute; true when it is assigned.
    virtual bool Execute();
    // Calls OnUpdate; true when it is assigned.
    virtual bool Update();

    void RegisterChanges(TBasicActionLink* Value);
    void UnRegisterChanges(TBasicActionLink* Value);
    Integer GetClientCount() const { return static_cast<Integer>(FClients.size()); }

    TComponent* GetActionComponent() const { return FActionComponent; }
    void SetActionComponent(TComponent* Value);

    const TNotifyEvent& GetOnExecute() const { return FOnExecute; }
    // Passes the handler on to every link first.
    virtual void SetOnExecute(const TNotifyEvent& Value);
    TNotifyEvent OnUpdate;

    static void Publish(TPublisher<TBasicAction>& p);

protected:
    // Tells every link that the action changed.
    virtual void Change();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    TNotifyEvent OnChange;

private:
    friend class TBasicActionLink;
    std::vector<TBasicActionLink*> FClients;
    TComponent* FActionComponent = nullptr;
    TNotifyEvent FOnExecute;
};

class TBasicActionLink : public TObject {
    STATION_CLASS(TBasicActionLink, TObject)

public:
    explicit TBasicActionLink(TObject* AClient);
    ~TBasicActionLink() override;

    // Sets ActionComponent for the call, then runs the action.
    virtual bool Execute(TComponent* AComponent = nullptr);
    virtual bool Update();

    TBasicAction* GetAction() const { return FAction; }
    virtual void SetAction(TBasicAction* Value);
    virtual bool IsOnExecuteLinked() { return true; }
    virtual void SetOnExecute(const TNotifyEvent& Value);

    TNotifyEvent OnChange;

protected:
    // Called from the constructor as the base class; a descendant that
    // overrides it calls it from its own constructor.
    virtual void AssignClient(TObject* AClient);
    // Calls OnChange with the action.
    virtual void Change();

private:
    friend class TBasicAction;
    TBasicAction* FAction = nullptr;
};
