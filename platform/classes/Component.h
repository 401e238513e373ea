#pragma once
// TComponent: persistent objects that own other components, have a name
// unique among their owner's components, and tell each other when they go.
//
// Ownership: a component created with an owner is freed by it. The owner
// frees its components last first, after marking the whole tree csDestroying.
// Free() marks the tree before any destructor runs; plain `delete` works too.
//
// Notification(AComponent, op) reaches the owner and, through it, every
// component it owns (recursively), and every component registered with
// FreeNotification. A component receives opInsert from inside its new
// child's TComponent constructor, so the child is not yet of its final class.

#include "platform/classes/Events.h"
#include "platform/classes/Interfaces.h"
#include "platform/classes/Persistent.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <vector>

class TBasicAction;

STATION_DECLARE_EXCEPTION(EComponentError, Exception);

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
using TComponentState = TSet<TComponentStateItem, 16>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleItem, 8>;

class TComponent;
using TGetChildProc = TDelegate<void(TComponent* Child)>;

class TComponent : public TPersistent, public virtual IInterface {
    STATION_CLASS(TComponent, TPersistent)

public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    static void Publish(TPublisher<TComponent>& p);

    // Marks the tree csDestroying, then deletes: the way to free a component
    // whose descendants check csDestroying in their destructors.
    void Free();

    TComponent* GetOwner() const override { return FOwner; }

    Integer GetComponentCount() const { return static_cast<Integer>(FComponents.size()); }
    // EListError "List index out of bounds (%d)" outside 0..ComponentCount-1.
    TComponent* GetComponents(Integer Index) const;
    // -1 without owner. Setting moves the component among its owner's
    // components; the value is clipped to the list.
    Integer GetComponentIndex() const;
    void SetComponentIndex(Integer Value);

    const String& GetName() const { return FName; }
    // EComponentError "'%s' is not a valid component name" or "A component
    // named %s already exists" (ASCII case-insensitive among the owner's).
    virtual void SetName(const String& NewName);
    Integer GetTag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }
    // Design-time position of a non-visual component: low word left, high top.
    LongInt GetDesignInfo() const { return FDesignInfo; }
    void SetDesignInfo(LongInt Value) { FDesignInfo = Value; }

    const TComponentState& GetComponentState() const { return FComponentState; }
    const TComponentStyle& GetComponentStyle() const { return FComponentStyle; }
    void SetSubComponent(bool IsSubComponent);

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, last first.
    void DestroyComponents();
    // Marks this component and everything it owns csDestroying.
    void Destroying();
    // The owned component of that name (ASCII case-insensitive), or nil.
    TComponent* FindComponent(const String& AName) const;

    // Asks AComponent to tell this one (Notification opRemove) when it goes;
    // both sides hold the link until either is freed or the link removed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual bool HasParent() const { return false; }

    String GetNamePath() const override { return FName; }

    // IInterface without reference counting.
    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    // ---- Streaming and design-time entry points -------------------------
    // Used by the reader and writer, and by forms loading their description.

    // Left / Top of the design info; defined with the streaming code.
    void DefineProperties(TFiler* Filer) override;
    virtual void ReadState(TReader* Reader);
    virtual void WriteState(TWriter* Writer);
    // Calls Proc for each child written with this component; nothing here.
    virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    virtual void SetChildOrder(TComponent* Child, Integer Order);
    virtual void SetParentComponent(TComponent* Value);
    // After the whole root has been read: clears csLoading.
    virtual void Loaded();
    virtual void Updating();
    virtual void Updated();
    virtual void SetAncestor(bool Value);
    virtual void SetDesigning(bool Value, bool SetChildren = true);
    virtual void SetInline(bool Value);
    virtual void SetDesignInstance(bool Value);
    void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
    void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void ChangeName(const String& NewName);
    virtual void ValidateRename(TComponent* AComponent, const String& CurName,
                                const String& NewName);
    virtual void ValidateContainer(TComponent* AComponent);
    virtual void ValidateInsert(TComponent* AComponent);
    // Points the owner's published field of this name at this component
    // (Enable) or clears it.
    void SetReference(bool Enable);
    // Tells every listener this component goes (Notification opRemove) and
    // drops the links. The destructor here does it once the derived parts
    // are gone; a class whose listeners reach into it on that notice (to
    // unregister, say) calls it first in its own destructor, after
    // Destroying().
    void RemoveFreeNotifications();

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveNotification(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    String FName;
    Integer FTag = 0;
    LongInt FDesignInfo = 0;
    std::vector<TComponent*> FComponents;   // owned, in creation (ComponentIndex) order
    std::vector<TComponent*> FFreeNotifies; // linked both ways by FreeNotification
    TComponentState FComponentState;
    TComponentStyle FComponentStyle{csInheritable};
};

using TComponentClass = TClassRef<TComponent>;

// A name the design accepts for a component: a letter or '_' followed by
// letters, digits or '_' (ASCII).
bool IsValidIdent(const String& Ident);
