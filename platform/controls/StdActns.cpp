// The standard edit actions.

#include "platform/controls/StdActns.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/StdCtrls/Edit.h"

namespace {

// Runs during static initialisation, so the classes are registered before main starts; the bool
// exists only to carry the call.
[[maybe_unused]] const bool StdActnsClassesRegistered = [] {
    RegisterClasses({TEditCut::StaticClass(), TEditCopy::StaticClass(), TEditPaste::StaticClass(),
                     TEditSelectAll::StaticClass(), TEditDelete::StaticClass(),
                     TEditUndo::StaticClass()});
    return true;
}();

} // namespace

TEditAction::TEditAction(TComponent* AOwner) : TAction(AOwner) {}

TEditAction::~TEditAction()
{
    // The control can outlive the action, so the action withdraws here; otherwise the control
    // would later notify a destroyed object.
    if (FControl)
        FControl->RemoveFreeNotification(this);
}

bool TEditAction::HandlesTarget(TObject* Target)
{
    // A null or non-edit Target gives a null cast and is refused. With a Control set, another edit
    // is refused even while it has the focus.
    auto* edit = dynamic_cast<TCustomEdit*>(Target);
    if (!edit || (FControl && edit != FControl))
        return false;
    return edit->Focused();
}

void TEditAction::UpdateTarget(TObject*) {}

void TEditAction::ExecuteTarget(TObject*) {}

TCustomEdit* TEditAction::GetEdit(TObject* Target)
{
    return dynamic_cast<TCustomEdit*>(Target);
}

void TEditAction::SetControl(TCustomEdit* Value)
{
    // Returning early on the same control keeps the free notification from being requested twice.
    if (FControl == Value)
        return;
    if (FControl)
        FControl->RemoveFreeNotification(this);
    FControl = Value;
    if (FControl)
        FControl->FreeNotification(this);
}

void TEditAction::Notification(TComponent* AComponent, TOperation Operation)
{
    // Clearing FControl when the edit goes keeps HandlesTarget, SetControl and the destructor from
    // using a dangling pointer.
    TAction::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl)
        FControl = nullptr;
}

void TEditCut::ExecuteTarget(TObject* Target)
{
    if (TCustomEdit* edit = GetEdit(Target))
        edit->CutToClipboard();
}

void TEditCut::UpdateTarget(TObject* Target)
{
    TCustomEdit* edit = GetEdit(Target);
    // A target that is no edit makes GetEdit return null, and the && chain then disables the
    // action without touching it. The other UpdateTarget methods rely on the same order.
    SetEnabled(edit && edit->GetSelLength() > 0 && !edit->GetReadOnly());
}

void TEditCopy::ExecuteTarget(TObject* Target)
{
    if (TCustomEdit* edit = GetEdit(Target))
        edit->CopyToClipboard();
}

void TEditCopy::UpdateTarget(TObject* Target)
{
    TCustomEdit* edit = GetEdit(Target);
    SetEnabled(edit && edit->GetSelLength() > 0);
}

void TEditPaste::ExecuteTarget(TObject* Target)
{
    if (TCustomEdit* edit = GetEdit(Target))
        edit->PasteFromClipboard();
}

void TEditPaste::UpdateTarget(TObject* Target)
{
    TCustomEdit* edit = GetEdit(Target);
    // The clipboard is asked last, so a missing or read-only edit is settled without it.
    SetEnabled(edit && !edit->GetReadOnly() && Clipboard()->HasFormat(CF_TEXT));
}

void TEditSelectAll::ExecuteTarget(TObject* Target)
{
    if (TCustomEdit* edit = GetEdit(Target))
        edit->SelectAll();
}

void TEditSelectAll::UpdateTarget(TObject* Target)
{
    TCustomEdit* edit = GetEdit(Target);
    SetEnabled(edit && !edit->GetText().empty());
}

void TEditDelete::ExecuteTarget(TObject* Target)
{
    if (TCustomEdit* edit = GetEdit(Target))
        edit->ClearSelection();
}

void TEditDelete::UpdateTarget(TObject* Target)
{
    TCustomEdit* edit = GetEdit(Target);
    SetEnabled(edit && edit->GetSelLength() > 0 && !edit->GetReadOnly());
}

void TEditUndo::ExecuteTarget(TObject* Target)
{
    if (TCustomEdit* edit = GetEdit(Target))
        edit->Undo();
}

void TEditUndo::UpdateTarget(TObject* Target)
{
    TCustomEdit* edit = GetEdit(Target);
    SetEnabled(edit && edit->GetCanUndo() && !edit->GetReadOnly());
}
