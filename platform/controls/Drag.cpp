// Dragging: BeginDrag / EndDrag, the drag in progress (one at a time),
// CM_DRAG to the targets and the drag objects.
//
// | state       | mouse move                          | release / Esc              |
// |-------------|-------------------------------------|----------------------------|
// | waiting     | past the threshold: dragging starts | the drag ends, nothing sent|
// | dragging    | dmDragLeave / dmDragEnter on a new  | dmDragDrop on an accepting |
// |             | target, dmDragMove, the cursor       | target, else dmDragLeave;  |
// |             | (crDrag or crNoDrop)                 | OnEndDrag of the source    |

#include "platform/controls/DragObjects.h"

#include "platform/controls/Cursors.h"
#include "platform/controls/Mouse.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WinInternal_p.h"

#include <cstdlib>
#include <memory>

// Holds the one drag that can be in progress. Source being set means a drag exists, and Active
// means it has passed the threshold. BeginDrag fills the tracker, DragMessage feeds it mouse input
// through DragTo, and Done or DragControlDestroyed empties it again.
class TDragTracker {
public:
    TControl* Source = nullptr;
    TDragObject* Object = nullptr;
    // An object supplied through DoStartDrag is reached only by Object and is not freed here.
    std::unique_ptr<TDragObject> Owned; // the default object, ours to free
    bool Active = false;                // past the threshold
    TPoint Start;                       // screen
    Integer Threshold = 5;
    // The answer to the latest dmDragMove; Done drops only if it is true.
    bool Accepted = false;

    static TDragTracker& Instance()
    {
        static TDragTracker tracker;
        return tracker;
    }

    // Perform delivers CM_DRAG before it returns, so rec can live on the stack. A handler must not
    // keep the pointer.
    static LRESULT SendDrag(TControl* Target, TDragMessage Kind, TDragObject* Object, TPoint Pos)
    {
        TDragRec rec;
        rec.Pos = Pos;
        rec.Source = Object;
        rec.Target = Target;
        return Target->Perform(CM_DRAG, static_cast<WPARAM>(Kind), reinterpret_cast<LPARAM>(&rec));
    }

    void SetTarget(TControl* Target, TPoint Pos)
    {
        Object->FDragTarget = Target;
        Object->FDragPos = Pos;
        Object->FDragTargetPos = Target ? Target->ScreenToClient(Pos) : TPoint{};
    }

    // The old target hears dmDragLeave while it is still recorded as the target. The new one is
    // recorded before dmDragEnter, so a handler that asks the drag object for its target finds
    // itself.
    void DragTo(TPoint Pos)
    {
        TControl* target = FindDragTarget(Pos, false);
        TControl* old = Object->FDragTarget;
        if (target != old) {
            if (old)
                SendDrag(old, dmDragLeave, Object, Pos);
            SetTarget(target, Pos);
            if (target)
                SendDrag(target, dmDragEnter, Object, Pos);
        }
        // Needed even when the target stays the same: the position has changed, and Done drops at
        // the stored one.
        SetTarget(target, Pos);
        Accepted = target && SendDrag(target, dmDragMove, Object, Pos) != 0;
        const TPoint local = Object->FDragTargetPos;
        ::SetCursor(GetCursorTableEntry(Object->GetDragCursor(Accepted, local.X, local.Y)));
    }

    // A drop needs an active drag, Drop true, an accepted last move and a target; anything else is
    // a cancel. Finished runs either way, with a null target and 0, 0 for a cancel, so a default
    // drag released before the threshold still reaches OnEndDrag.
    void Done(bool Drop)
    {
        if (!Source)
            return;
        TDragObject* object = Object;
        TControl* target = object->FDragTarget;
        const TPoint pos = object->FDragPos;
        const bool accepted = Active && Drop && Accepted && target;
        object->FCancelling = !accepted;
        object->FDropped = accepted;
        // The tracker is emptied before the capture is released and before handlers run. Losing
        // the capture brings WM_CAPTURECHANGED, and the nested Done then finds no Source and
        // returns. The local owned keeps the default object alive until Finished is over.
        std::unique_ptr<TDragObject> owned = std::move(Owned);
        Source = nullptr;
        Object = nullptr;
        Active = false;
        if (GetCaptureControl())
            SetCaptureControl(nullptr);
        ::SetCursor(GetCursorTableEntry(crDefault));
        if (target) {
            if (accepted)
                SendDrag(target, dmDragDrop, object, pos);
            else
                SendDrag(target, dmDragLeave, object, pos);
        }
        const TPoint local = object->FDragTargetPos;
        object->Finished(accepted ? target : nullptr, accepted ? local.X : 0,
                         accepted ? local.Y : 0, accepted);
    }
};

TCursor TDragObject::GetDragCursor(bool Accepted, Integer /*X*/, Integer /*Y*/)
{
    return Accepted ? crDrag : crNoDrop;
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer /*X*/, Integer /*Y*/)
{
    return Accepted ? FControl->GetDragCursor() : crNoDrop;
}

void TDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool /*Accepted*/)
{
    FControl->DoEndDrag(Target, X, Y);
}

TDragObject* GetDragObject()
{
    return TDragTracker::Instance().Object;
}

void CancelDrag()
{
    TDragTracker::Instance().Done(false);
}

// Ignored while another drag is in progress. DoStartDrag gets a null pointer that its handler may
// replace with its own drag object; if it stays null, a TDragControlObject for this control is
// made.
void TControl::BeginDrag(bool Immediate, Integer Threshold)
{
    TDragTracker& t = TDragTracker::Instance();
    if (t.Source)
        return;
    TDragObject* object = nullptr;
    DoStartDrag(object);
    // The capture first: taking it must not end the drag it is for.
    SetCaptureControl(this);
    t.Source = this;
    if (object) {
        t.Object = object;
    } else {
        t.Owned = std::make_unique<TDragControlObject>(this);
        t.Object = t.Owned.get();
    }
    // A negative Threshold selects the mouse's general setting.
    t.Threshold = Threshold < 0 ? Mouse->GetDragThreshold() : Threshold;
    GetCursorPos(&t.Start);
    t.Active = false;
    t.Accepted = false;
    // An immediate drag skips the waiting state, so the control under the cursor gets dmDragEnter
    // and dmDragMove before BeginDrag returns.
    if (Immediate) {
        t.Active = true;
        t.DragTo(t.Start);
    }
}

void TControl::EndDrag(bool Drop)
{
    TDragTracker& t = TDragTracker::Instance();
    // Only the source can end its drag this way; CancelDrag works whatever the source is.
    if (t.Source == this)
        t.Done(Drop);
}

bool TControl::Dragging() const
{
    return TDragTracker::Instance().Source == this;
}

void TControl::DoStartDrag(TDragObject*& DragObject)
{
    if (OnStartDrag)
        OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    // Without a handler the control refuses. With one, Accept starts as true, so a handler that
    // leaves it alone accepts.
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::CMDrag(TCMDrag& Message)
{
    TDragRec* rec = Message.DragRec;
    if (!rec)
        return;
    TObject* source = rec->Source ? rec->Source->GetSource() : nullptr;
    const TPoint p = ScreenToClient(rec->Pos);
    switch (static_cast<TDragMessage>(static_cast<Word>(Message.DragMessage))) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        bool accept = true;
        // The cast relies on the enter, leave and move values of TDragMessage matching those of
        // TDragState.
        DragOver(source, p.X, p.Y, static_cast<TDragState>(static_cast<Word>(Message.DragMessage)),
                 accept);
        Message.Result = accept ? 1 : 0;
        break;
    }
    case dmDragDrop:
        if (OnDragDrop)
            OnDragDrop(this, source, p.X, p.Y);
        break;
    case dmFindTarget: {
        TControl* found = nullptr;
        if (auto* window = dynamic_cast<TWinControl*>(this))
            found = window->ControlAtPos(p, false);
        // The result is a pointer and is not null: the child at that point, or this control
        // itself.
        Message.Result = reinterpret_cast<LRESULT>(found ? found : this);
        break;
    }
    default:
        break;
    }
}

namespace StationWin {

bool DragInProgress()
{
    return TDragTracker::Instance().Source != nullptr;
}

// Returns true when the drag has used up the message. Loss of capture or a cancel mode ends the
// drag but returns false, so the control still gets to handle it.
bool DragMessage(TControl* Control, TMessage& Message)
{
    TDragTracker& t = TDragTracker::Instance();
    if (!t.Source)
        return false;
    const Cardinal msg = Message.Msg;
    if (msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE) {
        t.Done(false);
        return true;
    }
    if (msg == WM_CANCELMODE || msg == WM_CAPTURECHANGED) {
        t.Done(false);
        return false;
    }
    if (msg < WM_MOUSEFIRST || msg > WM_MOUSELAST || msg == WM_MOUSEWHEEL)
        return false;
    const TPoint screen =
        Control->ClientToScreen({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
    switch (msg) {
    case WM_MOUSEMOVE:
        // The distance must exceed the threshold on one axis. With a threshold of 5 and a start at
        // X 100, X 105 still waits and X 106 starts the drag.
        if (!t.Active && (std::abs(screen.X - t.Start.X) > t.Threshold ||
                          std::abs(screen.Y - t.Start.Y) > t.Threshold))
            t.Active = true;
        if (t.Active)
            t.DragTo(screen);
        break;
    case WM_LBUTTONUP:
        // The release point may differ from the last move, so target and acceptance are brought up
        // to date before the drop is decided.
        if (t.Active)
            t.DragTo(screen);
        t.Done(true);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        t.Done(false);
        break;
    default:
        break;
    }
    return true;
}

// Clears pointers to a control that is going away, so that no later step of the drag calls into
// it.
void DragControlDestroyed(TControl* Control)
{
    TDragTracker& t = TDragTracker::Instance();
    if (!t.Source)
        return;
    if (t.Source == Control) {
        // The source goes: the drag ends without reaching it again.
        t.Owned.reset();
        t.Object = nullptr;
        t.Source = nullptr;
        t.Active = false;
        return;
    }
    // The target is forgotten without a dmDragLeave. Done then has no target, so a release cannot
    // drop on it even if Accepted is still true.
    if (t.Object && t.Object->GetDragTarget() == Control)
        t.SetTarget(nullptr, t.Object->GetDragPos());
}

} // namespace StationWin
