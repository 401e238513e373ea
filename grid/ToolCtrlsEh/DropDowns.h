#pragma once
// Drop-down windows: the size grip in a corner of a resizable drop-down, the
// drop-down list box (hot tracking, item images, incremental search), the
// drop-down month calendar, and the interface through which a drop-down
// closes its owner. AlignDropDownWindowRect tells a drop-down in which
// corner its grip belongs (CM_SETSIZEGRIPCHANGEPOSITION).

#include "grid/ToolCtrlsEh/DrawToolkit.h"
#include "platform/classes/Interfaces.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/CustomControl.h"

class TCustomImageList;

// Implemented by whatever owns a drop-down: CloseUp(true) accepts the
// choice, CloseUp(false) cancels.
class IComboEditEh : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{B64255B5-386A-4524-8BC7-7F49DDB410F4}")
    virtual void CloseUp(bool Accept) = 0;
};

STATION_ENUM(TSizeGripPostion, sgpTopLeft, sgpTopRight, sgpBottomRight, sgpBottomLeft)
STATION_ENUM(TSizeGripChangePosition, sgcpToLeft, sgcpToRight, sgcpToTop, sgcpToBottom)

using TListGetImageIndexEventEh =
    TDelegate<void(TObject* Sender, Integer ItemIndex, Integer& ImageIndex)>;

// ---- TSizeGripEh ---------------------------------------------------------------------------
// A child window of the drop-down that resizes it, never past the work area.
class TSizeGripEh : public TCustomControl {
    STATION_CLASS(TSizeGripEh, TCustomControl)
    STATION_MESSAGES(TSizeGripEh)

public:
    explicit TSizeGripEh(TComponent* AOwner);

    TSizeGripPostion GetPosition() const { return FPosition; }
    void SetPosition(TSizeGripPostion Value);
    bool GetTriangleWindow() const { return FTriangleWindow; }
    void SetTriangleWindow(bool Value);
    // The grip's window only; the Visible property stays.
    bool GetVisible();
    void SetVisible(bool Value);
    void ChangePosition(TSizeGripChangePosition NewPosition);
    void UpdatePosition();
    void UpdateWindowRegion();

    TNotifyEvent OnParentResized;

protected:
    void CreateWnd() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void Paint() override;
    virtual void ParentResized();
    void WMMove(TMessage& Message);

private:
    TPoint FInitScreenMousePos;
    bool FInternalMove = false;
    TPoint FOldMouseMovePos;
    Integer FParentClientWidth = 0;
    Integer FParentClientHeight = 0;
    Integer FParentWidth = 0;
    Integer FParentHeight = 0;
    TSizeGripPostion FPosition = sgpBottomRight;
    bool FTriangleWindow = true;
};

// ---- TPopupListboxEh -------------------------------------------------------------------------
// A top-level list that never takes the focus; typing selects the first item
// that starts with what was typed within 2 s of each other.
class TPopupListboxEh : public TCustomListBox {
    STATION_CLASS(TPopupListboxEh, TCustomListBox)
    STATION_MESSAGES(TPopupListboxEh)

public:
    explicit TPopupListboxEh(TComponent* AOwner);

    bool CanFocus() override { return false; }
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    Integer GetBorderSize();
    Integer GetTextHeight();
    Integer GetRowCount() const { return FRowCount; }
    void SetRowCount(Integer Value);
    bool CheckNewSize(Integer& NewWidth, Integer& NewHeight);
    TCustomImageList* GetImageList() const { return FImageList; }
    void SetImageList(TCustomImageList* Value) { FImageList = Value; }
    TStrings* GetExtItems() const { return FExtItems; }
    void SetExtItems(TStrings* Value);
    TSizeGripEh* GetSizeGrip() const { return FSizeGrip; }
    bool GetSizeGripResized() const { return FSizeGripResized; }
    void SetSizeGripResized(bool Value) { FSizeGripResized = Value; }
    const String& GetSearchText() const { return FSearchText; }

    TListGetImageIndexEventEh OnGetImageIndex;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;
    void KeyPress(Char& Key) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    virtual void DrawBorder();
    virtual void SelfOnGetData(TWinControl* Control, Integer Index, String& Data);
    void UpdateBorderWidth();

    void CNDrawItem(TMessage& Message);
    void WMWindowPosChanging(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMNCCalcSize(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);
    void CMSetSizeGripChangePosition(TMessage& Message);

    Integer FBorderWidth = 0;

private:
    TCustomImageList* FImageList = nullptr; // borrowed
    TPoint FMousePos{-1, -1};
    Integer FRowCount = 0;
    String FSearchText;
    Cardinal FSearchTickCount = 0;
    TSizeGripEh* FSizeGrip; // owned as a component
    bool FSizeGripResized = false;
    TStrings* FExtItems = nullptr; // borrowed
};

// ---- TPopupMonthCalendarEh -------------------------------------------------------------------
// Enter or a date accepts, Escape, a press outside or the loss of the focus
// cancels, through the owner's IComboEditEh.
class TPopupMonthCalendarEh : public TMonthCalendar {
    STATION_CLASS(TPopupMonthCalendarEh, TMonthCalendar)
    STATION_MESSAGES(TPopupMonthCalendarEh)

public:
    explicit TPopupMonthCalendarEh(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    bool MsgSetDateTime(const SYSTEMTIME& Value) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    virtual void DrawBorder();
    void UpdateBorderWidth();

    void CMWantSpecialKey(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void CMCloseUpEh(TMessage& Message);
    void WMNCCalcSize(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);

    Integer FBorderWidth = 0;

private:
    void CloseOwner(bool Accept);
    bool FClosedBySpecialKey = false; // its key-down follows and must not close again
};
