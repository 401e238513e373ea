#pragma once
// Actions and action lists: TContainedAction, TCustomAction, TAction,
// TCustomActionList, TActionList, and the links that keep a client (a
// control, a menu item) in step with its action.
//
// Running an action (Execute) offers it, first match wins, to:
//   1. its action list's OnExecute;
//   2. the application's OnActionExecute;
//   3. its own OnExecute;
//   4. the active form: its focused control, the form, every visible
//      control of the form (ExecuteAction, i.e. HandlesTarget/ExecuteTarget);
//      then the main form the same way.
// Update runs the same chain with OnUpdate / UpdateAction. When nobody
// handles an update, a TCustomAction with DisableIfNoHandler is enabled
// only when it has an OnExecute.

#include "platform/classes/Actions.h"
#include "platform/controls/Application.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Shortcuts.h"

#include <vector>

class TCustomActionList;
class TCustomAction;
class TCustomImageList;

STATION_ENUM(TActionListState, asNormal, asSuspended, asSuspendedEnabled)

// ---- Links ----------------------------------------------------------------------------
// What a client takes from a TCustomAction. Is...Linked: whether the
// client's property still follows the action; Set...: the action's new
// value, which a client link passes on while the property is linked.
class TActionLink : public TBasicActionLink {
    STATION_CLASS(TActionLink, TBasicActionLink)

public:
    explicit TActionLink(TObject* AClient);
    ~TActionLink() override;
    void SetAction(TBasicAction* Value) override;

    virtual bool IsCaptionLinked();
    virtual bool IsCheckedLinked();
    virtual bool IsEnabledLinked();
    virtual bool IsGroupIndexLinked();
    virtual bool IsHelpContextLinked();
    virtual bool IsHintLinked();
    virtual bool IsImageIndexLinked();
    virtual bool IsShortCutLinked();
    virtual bool IsVisibleLinked();
    virtual void SetCaption(const String&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetGroupIndex(Integer) {}
    virtual void SetHelpContext(Integer) {}
    virtual void SetHint(const String&) {}
    virtual void SetImageIndex(Integer) {}
    virtual void SetShortCut(TShortCut) {}
    virtual void SetVisible(bool) {}

protected:
    // The action as a TCustomAction, or nil.
    TCustomAction* CustomAction() const;
};

// The link of a control: Caption, Enabled, Hint, Visible and OnClick.
class TControlActionLink : public TActionLink {
    STATION_CLASS(TControlActionLink, TActionLink)

public:
    explicit TControlActionLink(TObject* AClient);
    ~TControlActionLink() override;
    TControlActionLink(const TControlActionLink&) = delete;
    TControlActionLink& operator=(const TControlActionLink&) = delete;
    // Control links alive now: a form with none has no action clients to
    // update when idle.
    static Integer LiveCount();
    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsVisibleLinked() override;
    bool IsOnExecuteLinked() override;
    void SetCaption(const String& Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetVisible(bool Value) override;
    void SetOnExecute(const TNotifyEvent& Value) override;

protected:
    void AssignClient(TObject* AClient) override;
    TControl* FClient = nullptr;
};

// ---- Actions ----------------------------------------------------------------------------
class TContainedAction : public TBasicAction {
    STATION_CLASS(TContainedAction, TBasicAction)

public:
    explicit TContainedAction(TComponent* AOwner);
    ~TContainedAction() override;
    static void Publish(TPublisher<TContainedAction>& p);

    bool Execute() override;
    bool Update() override;

    TCustomActionList* GetActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* Value);
    const String& GetCategory() const { return FCategory; }
    void SetCategory(const String& Value);
    // Position in the action list (-1 without one).
    Integer GetIndex() const;
    void SetIndex(Integer Value);

    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* AParent) override;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
    String FCategory;
};

class TCustomAction : public TContainedAction {
    STATION_CLASS(TCustomAction, TContainedAction)

public:
    explicit TCustomAction(TComponent* AOwner);
    ~TCustomAction() override;
    static void Publish(TPublisher<TCustomAction>& p);

    // Updates the action, then runs it when enabled (and the list is not
    // suspended); AutoCheck toggles Checked first.
    bool Execute() override;
    bool Update() override;
    // What a shortcut key does: Execute.
    virtual bool HandleShortCut() { return Execute(); }
    // True while the action list is suspended.
    bool Suspended() const;

    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetChecked() const { return FChecked; }
    // Checking an action of a group (GroupIndex > 0) unchecks the others
    // of that group in the same list.
    void SetChecked(bool Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    Integer GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer Value);
    Integer GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value);
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value);
    bool GetDisableIfNoHandler() const { return FDisableIfNoHandler; }
    void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }
    // The action list's images, or nil.
    TCustomImageList* GetImages() const;

private:
    friend class TActionLink;
    template <class F> void ForEachLink(F Apply);

    std::vector<TActionLink*> FLinks; // the links of TActionLink kind, for the setters
    String FCaption;
    String FHint;
    Integer FGroupIndex = 0;
    Integer FHelpContext = 0;
    Integer FImageIndex = -1;
    TShortCut FShortCut = 0;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FAutoCheck = false;
    bool FDisableIfNoHandler = true;
    bool FChecking = false; // unchecking the rest of the group
};

class TAction : public TCustomAction {
    STATION_CLASS(TAction, TCustomAction)

public:
    explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// ---- Action lists -----------------------------------------------------------------------
class TCustomActionList : public TComponent {
    STATION_CLASS(TCustomActionList, TComponent)

public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;
    static void Publish(TPublisher<TCustomActionList>& p);

    Integer GetActionCount() const { return static_cast<Integer>(FActions.size()); }
    TContainedAction* GetActions(Integer Index) const;
    Integer IndexOfAction(const TContainedAction* Action) const;
    // OnExecute / OnUpdate of the list; true when the handler said handled.
    // Nothing runs unless State is asNormal.
    bool ExecuteAction(TBasicAction* Action) override;
    bool UpdateAction(TBasicAction* Action) override;
    // Runs the action whose ShortCut the key makes; true when it ran (a
    // disabled action lets the key go on).
    bool IsShortCut(Word Key, TShiftState Shift);

    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TActionListState GetState() const { return FState; }
    // asSuspendedEnabled also enables every action.
    void SetState(TActionListState Value);

    TActionEvent OnExecute;
    TActionEvent OnUpdate;
    TNotifyEvent OnChange;

    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AddAction(TContainedAction* Action);
    void RemoveAction(TContainedAction* Action);
    virtual void Change();

private:
    friend class TContainedAction;
    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr; // free-notified
    TActionListState FState = asNormal;
};

class TActionList : public TCustomActionList {
    STATION_CLASS(TActionList, TCustomActionList)

public:
    explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};
