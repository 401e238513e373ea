#pragma once
// TPopupDataGridEh: the lookup grid as a drop-down under an edit. It never
// takes the focus nor activates: its owner keeps the focus, forwards keys
// and wheel turns, and hears two things back: the mouse was released
// (OnMouseCloseUp, accept or cancel) and the key changed by a user action
// (OnKeyValueChangedByUser). What is shown, how big and where is set by
// the owner before it shows the popup.

#include "grid/DBLookupGridsEh/LookupGrid.h"
#include "grid/ToolCtrlsEh/DropDowns.h"

using TCloseUpEventEh = TDelegate<void(TObject* Sender, bool Accept)>;

class TPopupDataGridEh : public TDBLookupGridEh {
    STATION_CLASS(TPopupDataGridEh, TDBLookupGridEh)
    STATION_MESSAGES(TPopupDataGridEh)

public:
    explicit TPopupDataGridEh(TComponent* AOwner);
    ~TPopupDataGridEh() override;

    bool CanFocus() override { return false; }
    // Never smaller than a scroll bar is wide and high.
    bool CheckNewSize(Integer& NewWidth, Integer& NewHeight);
    void UpdateBorderWidth();
    void KeyValueChanged() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;

    // The drop-down's width: -1 fits the columns, 0 or less takes the
    // owner's, more is taken as it is; never narrower than the owner.
    void FitWidth(Integer DropDownWidth, Integer OwnerWidth);
    TSizeGripEh* GetSizeGrip() const { return FSizeGrip; }
    bool GetUserResized() const { return FUserResized; }
    void SetUserResized(bool Value) { FUserResized = Value; }

    TCloseUpEventEh OnMouseCloseUp;
    TNotifyEvent OnKeyValueChangedByUser;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DrawBorder() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    void WMEraseBkgnd(TMessage& Message);
    void WMMouseActivate(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMWindowPosChanging(TMessage& Message);
    void WMNCCalcSize(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);
    void CMSetSizeGripChangePosition(TMessage& Message);

private:
    TSizeGripEh* FSizeGrip = nullptr; // owned as a component
    Integer FBorderWidth = 0;         // pixels of the raised edge: 1 with Ctl3D
    bool FUserResized = false;        // set by every WM_SIZE; cleared by the owner
    bool FUserAction = false;         // during a key or mouse action
    bool FMouseDownInside = false;
};
