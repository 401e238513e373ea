#pragma once
// The standard edit actions. Each works on an edit (TCustomEdit) that has
// the focus, or only on its Control when one is set: a menu item or button
// linked to TEditCopy copies from whichever edit is focused, and greys out
// (Enabled from the edit's state) on the idle update.
//
//   action          runs            enabled when
//   TEditCut        CutToClipboard  text selected, not read-only
//   TEditCopy       CopyToClipboard text selected
//   TEditPaste      Paste...        clipboard holds text, not read-only
//   TEditSelectAll  SelectAll       the edit holds text
//   TEditDelete     ClearSelection  text selected, not read-only
//   TEditUndo       Undo            CanUndo, not read-only

#include "platform/controls/ActnList.h"

class TCustomEdit;

class TEditAction : public TAction {
    STATION_CLASS(TEditAction, TAction)

public:
    explicit TEditAction(TComponent* AOwner);
    ~TEditAction() override;

    // A TCustomEdit (the Control, when set) that has the focus.
    bool HandlesTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
    void ExecuteTarget(TObject* Target) override;

    TCustomEdit* GetControl() const { return FControl; }
    void SetControl(TCustomEdit* Value);

protected:
    // The edit of a target HandlesTarget accepted.
    static TCustomEdit* GetEdit(TObject* Target);
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomEdit* FControl = nullptr; // free-notified
};

class TEditCut : public TEditAction {
    STATION_CLASS(TEditCut, TEditAction)

public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditCopy : public TEditAction {
    STATION_CLASS(TEditCopy, TEditAction)

public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditPaste : public TEditAction {
    STATION_CLASS(TEditPaste, TEditAction)

public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditSelectAll : public TEditAction {
    STATION_CLASS(TEditSelectAll, TEditAction)

public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditDelete : public TEditAction {
    STATION_CLASS(TEditDelete, TEditAction)

public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};

class TEditUndo : public TEditAction {
    STATION_CLASS(TEditUndo, TEditAction)

public:
    using TEditAction::TEditAction;
    void ExecuteTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
};
