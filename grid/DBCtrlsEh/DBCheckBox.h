/*
 * Keeps the value of a check box as one TCheckBoxState, FState, beside a data link that knows the
 * field, the source and the read-only setting. Reads go straight to that state or to the link, so
 * the control holds no second copy of the binding that could disagree with it. Changes made
 * through Checked pass into SetState. The virtual methods let a descendant replace the drawing,
 * the toggling or the writing of data separately, and the small class at the end adds published
 * properties to the same behaviour.
 */
#pragma once
// TCustomDBCheckBoxEh: a data-aware check box that draws itself (box and
// caption, flat or 3D, hot-tracked). A Boolean field shows as it is; any
// other field, or customised texts, match ValueChecked / ValueUnchecked
// (';'-lists, case-insensitive; a trailing ';' matches the empty text).
// Without data the box keeps its own value: True, False or Null (grayed).

#include "grid/DBCtrlsEh/DBEdit.h"
#include "platform/controls/StdCtrls/ButtonControls.h"

#include <memory>

// A forward declaration is enough for the unique_ptr member, as long as the constructor and
// destructor are defined where the type is complete.
class TControlCanvas;

class TCustomDBCheckBoxEh : public TButtonControl {
    STATION_CLASS(TCustomDBCheckBoxEh, TButtonControl)
    STATION_MESSAGES(TCustomDBCheckBoxEh)

public:
    explicit TCustomDBCheckBoxEh(TComponent* AOwner);
    ~TCustomDBCheckBoxEh() override;

    // A grayed box answers false here, just as an unchecked one does; GetState tells the two
    // apart.
    bool GetChecked() const override { return FState == cbChecked; }
    // Cannot produce the grayed state: false becomes cbUnchecked. Going through SetState gives a
    // two-state caller the same write and the same reset on failure.
    void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState GetState() const { return FState; }
    // Writes at once (unless inside OnUpdateData); a failed write resets.
    void SetState(TCheckBoxState Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetAllowGrayed() const { return FAllowGrayed; }
    // Stores the flag alone, so a state that is already grayed stays grayed when this is turned
    // off.
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    bool GetAlwaysShowBorder() const { return FAlwaysShowBorder; }
    void SetAlwaysShowBorder(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    const String& GetValueChecked() const { return FValueChecked; }
    void SetValueChecked(const String& Value);
    const String& GetValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const String& Value);
    // This accessor and the forwarding ones below dereference FDataLink directly, so the link must
    // exist before the first of them is called.
    TField* GetField() const { return FDataLink->GetField(); }
    // The control keeps ownership; callers must not delete the link or hold it longer than the
    // control.
    TFieldDataLinkEh* GetDataLink() const { return FDataLink.get(); }
    String GetDataField() const { return FDataLink->GetFieldName(); }
    void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* Value);
    bool GetReadOnly() const { return FDataLink->GetReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
    bool GetModified() const { return FStateModified; }
    // True when the box has independent data and differs from the cbUnchecked that FState starts
    // with. A grayed independent box gives true; a box bound to a field gives false whatever its
    // state, because its value belongs to the data.
    bool IsStateStored() const { return FDataLink->GetDataIndepended() && FState != cbUnchecked; }

    // Whether Value is one of the ';'-list's texts.
    bool ValueMatch(const String& ValueList, const String& Value);
    TCheckBoxState GetFieldState();
    bool PostDataEvent();

    // ---- Slot list: keep virtual under these names --------------------------------------
    virtual void Paint();
    virtual bool DataIndepended();
    virtual void DrawCaptionRect(TRect ARect, bool Focused, bool MouseAbove, bool Pressed);
    virtual void DrawCheckBoxRect(TRect ARect, TCheckBoxState AState, bool Focused, bool MouseAbove,
                                  bool Pressed);
    virtual void DrawState(TCheckBoxState AState, bool Focused, bool MouseAbove, bool Pressed);
    virtual void InternalSetState(TCheckBoxState Value);
    virtual void InternalUpdatePostData();
    virtual void Toggle();
    virtual void UpdateData();

    TUpdateDataEventEh OnUpdateData;

    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    void Click() override;
    void CreateWnd() override;
    void PaintWindow(HDC DC) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    bool UseRightToLeftAlignment() const override;
    TAlignment GetControlsAlignment();

    void DataChange(TObject* Sender);
    void InternalUpdateData(TObject* Sender);

    void CMExit(TMessage& Message);
    void CMDialogChar(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);
    void CMGetDataLink(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
    void CNCommand(TMessage& Message);
    void WMCancelMode(TMessage& Message);
    void WMPaint(TMessage& Message);
    void RepaintAfter(TMessage& Message);

private:
    TAlignment FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    bool FAlwaysShowBorder = false;
    bool FClicksSuppressed = false;
    // Declared before FPaintCanvas, so on implicit destruction the canvas goes first and the link
    // after it.
    std::unique_ptr<TFieldDataLinkEh> FDataLink;
    bool FFlat = false;
    bool FStateModified = false;
    bool FMouseAboveControl = false;
    TCheckBoxState FState = cbUnchecked;
    String FValueChecked;
    String FValueUnchecked;
    std::unique_ptr<TControlCanvas> FPaintCanvas;
    bool FDataPosting = false;
    bool FSpaceDown = false;
    bool FPressStarted = false; // the left button went down on the control
};

class TDBCheckBoxEh : public TCustomDBCheckBoxEh {
    STATION_CLASS(TDBCheckBoxEh, TCustomDBCheckBoxEh)

public:
    using TCustomDBCheckBoxEh::TCustomDBCheckBoxEh;
    static void Publish(TPublisher<TDBCheckBoxEh>& p);
};
