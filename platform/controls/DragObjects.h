#pragma once
// Drag objects: what is being dragged from a control to a target. A drag
// starts with TControl::BeginDrag (at once, or once the mouse has moved a
// threshold with the button down); while it lasts the mouse is captured,
// the target under the cursor gets CM_DRAG (dmDragEnter / dmDragMove /
// dmDragLeave, then dmDragDrop or dmDragCancel) and its OnDragOver decides
// whether it accepts.

#include "platform/controls/Control.h"

class TDragObject : public TObject {
    STATION_CLASS(TDragObject, TObject)

public:
    TDragObject() = default;
    ~TDragObject() override = default;

    TControl* GetDragTarget() const { return FDragTarget; }
    TPoint GetDragPos() const { return FDragPos; }             // screen
    TPoint GetDragTargetPos() const { return FDragTargetPos; } // target's client
    bool GetDropped() const { return FDropped; }
    bool GetCancelling() const { return FCancelling; }
    // The cursor while over a target that accepts (crDrag) or not (crNoDrop).
    virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y);
    virtual void Finished(TObject* /*Target*/, Integer /*X*/, Integer /*Y*/, bool /*Accepted*/) {}
    // The object dropped targets see as Source.
    virtual TObject* GetSource() { return this; }

private:
    friend class TDragTracker; // Drag.cpp
    TControl* FDragTarget = nullptr;
    TPoint FDragPos;
    TPoint FDragTargetPos;
    bool FDropped = false;
    bool FCancelling = false;
};

// The drag object of a control dragged with the default object: targets see
// the control itself as Source.
class TDragControlObject : public TDragObject {
    STATION_CLASS(TDragControlObject, TDragObject)

public:
    explicit TDragControlObject(TControl* AControl) : FControl(AControl) {}
    TControl* GetControl() const { return FControl; }
    TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
    void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;
    TObject* GetSource() override { return FControl; }

private:
    TControl* FControl;
};

// The drag in progress, or nil.
TDragObject* GetDragObject();
// Ends the drag in progress as a drop (true) or a cancel.
void CancelDrag();
