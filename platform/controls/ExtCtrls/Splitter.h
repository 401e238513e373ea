#pragma once
// TSplitter.
//
// A bar between two aligned controls that the user drags to resize the one
// it borders: the control on its left (alLeft), right (alRight), above
// (alTop) or below (alBottom). The size stays within MinSize and what
// leaves MinSize to the rest of the parent; AutoSnap closes the control
// when dragged below MinSize. rsUpdate resizes while dragging; rsLine and
// rsPattern show a line and resize at the release; rsNone at the release.

#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

STATION_ENUM(TResizeStyle, rsNone, rsLine, rsUpdate, rsPattern);

using TSplitterCanResizeEvent =
    TDelegate<void(TObject* Sender, Integer& NewSize, bool& Accept)>;

class TSplitter : public TGraphicControl {
    STATION_CLASS(TSplitter, TGraphicControl)

public:
    explicit TSplitter(TComponent* AOwner);
    ~TSplitter() override;
    static void Publish(TPublisher<TSplitter>& p);

    bool GetAutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool Value) { FAutoSnap = Value; }
    bool GetBeveled() const { return FBeveled; }
    void SetBeveled(bool Value);
    Integer GetMinSize() const { return FMinSize; }
    void SetMinSize(Integer Value) { FMinSize = Value < 1 ? 1 : Value; }
    TResizeStyle GetResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
    // The control the splitter resizes, found at the press (nil outside a drag).
    TControl* GetResizeControl() const { return FControl; }

    TSplitterCanResizeEvent OnCanResize;
    TNotifyEvent OnMoved;
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
    void RequestAlign() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    virtual bool DoCanResize(Integer& NewSize);
    virtual void StopSizing();
    TControl* FindControl();

private:
    void CalcSplitSize(Integer X, Integer Y, Integer& NewSize, Integer& Split);
    void UpdateSize(Integer X, Integer Y);
    void UpdateControlSize();
    void DrawLine();
    bool Horizontal() const { return GetAlign() == alLeft || GetAlign() == alRight; }

    TControl* FControl = nullptr; // the control being resized, while dragging
    TPoint FDownPos;
    Integer FOldSize = -1;
    Integer FNewSize = 0;
    Integer FMaxSize = 0;
    Integer FSplit = 0;
    Integer FMinSize = 30;
    Integer FLinePos = -1; // where the line is drawn on the parent, -1: none
    TResizeStyle FResizeStyle = rsPattern;
    bool FAutoSnap = true;
    bool FBeveled = false;
};
