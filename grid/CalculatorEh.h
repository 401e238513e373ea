#pragma once
// The popup calculator: a four-function calculator control laid out by its
// own form description ("TCALCULATOREH", read into the control as a form
// reads its own), and the drop-down of the number edit built on it, which
// hands its value over through IPopupCalculatorEh and closes its owner
// through the owner's IComboEditEh.
//
// Entry states: csFirstEh (a result or fresh value is shown; the next digit
// starts a new number) -> csValidEh (a number is being typed) -> csFirstEh
// on an operator, "R" or "S"; any state -> csErrorEh on an arithmetic
// error ("Error" shown, every key but C ignored) -> csFirstEh by C.

#include "grid/ToolCtrlsEh/DropDowns.h"
#include "grid/ToolCtrlsEh/EditButtons.h"
#include "platform/classes/Interfaces.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Variants.h"

STATION_ENUM(TCalcStateEh, csFirstEh, csValidEh, csErrorEh)

// What a drop-down calculator offers the edit it drops down from.
class IPopupCalculatorEh : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{697F81AD-0E0F-4A4A-A016-A713620660DE}")
    // Enter would close the calculator now (nothing is left to compute).
    virtual bool GetEnterCanClose() = 0;
    virtual bool GetFlat() = 0;
    // The shown value as a double, or VarAsError(-1) while "Error" shows.
    virtual Variant GetValue() = 0;
    virtual void SetFlat(bool Value) = 0;
    // Clears the calculator and shows Value as a number.
    virtual void SetValue(const Variant& Value) = 0;
};

// ---- TCalculatorEh -------------------------------------------------------------------------
class TCalculatorEh : public TCustomControl {
    STATION_CLASS(TCalculatorEh, TCustomControl)
    STATION_MESSAGES(TCalculatorEh)

public:
    // Reads the layout into the control; the buttons answer to their Tag.
    explicit TCalculatorEh(TComponent* AOwner);
    static void Publish(TPublisher<TCalculatorEh>& p);

    // Bound by name from the layout (owned by the calculator as components).
    TPanel* Panel1 = nullptr;
    TSpeedButtonEh* SpeedButton1 = nullptr;
    TSpeedButtonEh* SpeedButton2 = nullptr;
    TSpeedButtonEh* SpeedButton3 = nullptr;
    TSpeedButtonEh* SpeedButton4 = nullptr;
    TSpeedButtonEh* SpeedButton5 = nullptr;
    TSpeedButtonEh* SpeedButton6 = nullptr;
    TSpeedButtonEh* SpeedButton7 = nullptr;
    TSpeedButtonEh* SpeedButton8 = nullptr;
    TSpeedButtonEh* SpeedButton9 = nullptr;
    TSpeedButtonEh* SpeedButton10 = nullptr;
    TSpeedButtonEh* SpeedButton11 = nullptr;
    TSpeedButtonEh* SpeedButton12 = nullptr;
    TSpeedButtonEh* SpeedButton13 = nullptr;
    TSpeedButtonEh* SpeedButton14 = nullptr;
    TSpeedButtonEh* SpeedButton15 = nullptr;
    TSpeedButtonEh* SpeedButton16 = nullptr;
    TSpeedButtonEh* SpeedButton18 = nullptr;
    TSpeedButtonEh* SpeedButton19 = nullptr;
    TSpeedButtonEh* SpeedButton20 = nullptr;
    TSpeedButtonEh* SpeedButton22 = nullptr;
    TSpeedButtonEh* SpeedButton23 = nullptr;
    TSpeedButtonEh* SpeedButton24 = nullptr; // "Cancel", lies under "C"
    TSpeedButtonEh* spEqual = nullptr;       // "Ok", or "=" while something is to compute
    TLabel* TextBox = nullptr;               // the display

    // The key of the button's Tag (the layout's OnClick of every button).
    void SpeedButtonClick(TObject* Sender);

    // ---- Display and state ---------------------------------------------------------------
    String GetDisplayText() const;
    void SetDisplayText(const String& Value);
    // 0 while "Error" shows; otherwise the shown number (EConvertError when
    // the text is none).
    Double GetDisplayValue() const;
    // Shows Value with 15 significant digits; a value out of the double
    // range shows "Error".
    void SetDisplayValue(Double Value);
    TCalcStateEh GetStatus() const { return FStatus; }
    Double GetOperand() const { return FOperand; }
    Char GetOperator() const { return FOperator; }

    void Clear();
    void DoCopy();
    // The clipboard's text as the shown number; EConvertError for a text
    // that is no number (or none a double holds), the display unchanged.
    void Paste();

    // ---- Layout and streaming ----------------------------------------------------------
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    Integer GetClientHeight() const { return FScaling.ClientHeight; }
    void SetClientHeight(Integer Value);
    Integer GetClientWidth() const { return FScaling.ClientWidth; }
    void SetClientWidth(Integer Value);
    Integer GetPixelsPerInch() const;
    void SetPixelsPerInch(Integer Value);
    Integer GetTextHeight() const { return FScaling.TextHeight; }
    // Accepted from the layout, no effect.
    bool GetOldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }

    void ReadState(TReader* Reader) override;
    void DefineProperties(TFiler* Filer) override;

protected:
    virtual Integer GetBorderSize();
    // One key of the key table or the keyboard (upper-cased first).
    virtual void ProcessKey(Char Key);

    void SetName(const String& Value) override;
    void CreateParams(TCreateParams& Params) override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    void CheckFirst();
    void Error();
    void UpdateEqualButton();
    // The pending operation with the shown number, then Key becomes the
    // pending operator (Enter, "%", "*", "+", "-", "/", "=").
    void OperatorStep(Char Key);
    void CMFontChanged(TMessage& Message);

private:
    void StepDisplayValue(Double Delta);

    TBorderStyle FBorderStyle = bsNone;
    Double FOperand = 0;
    Char FOperator = '=';
    TDescriptionScaling FScaling; // what the layout says of its scale
    TCalcStateEh FStatus = csFirstEh;
    bool FOldCreateOrder = false;
};

// ---- TPopupCalculatorEh --------------------------------------------------------------------
// The drop-down: a borderless popup with a thin 3D frame that never takes
// the focus or activates; its owner feeds it keys. Enter (or "=") closes the
// owner with accept when nothing is left to compute, Esc without.
class TPopupCalculatorEh : public TCalculatorEh, public IPopupCalculatorEh {
    STATION_CLASS(TPopupCalculatorEh, TCalculatorEh)
    STATION_MESSAGES(TPopupCalculatorEh)

public:
    explicit TPopupCalculatorEh(TComponent* AOwner);
    static void Publish(TPublisher<TPopupCalculatorEh>& p)
    {
        p.Interface<IPopupCalculatorEh>();
    }

    bool CanFocus() override { return false; }
    Integer GetFrameWidth() const { return FFrameWidth; }

    // IPopupCalculatorEh
    bool GetEnterCanClose() override;
    bool GetFlat() override { return FFlat; }
    Variant GetValue() override;
    void SetFlat(bool Value) override;
    void SetValue(const Variant& Value) override;

protected:
    void ProcessKey(Char Key) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void CreateParams(TCreateParams& Params) override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    virtual void DrawBorder();

    void CMWantSpecialKey(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMMouseActivate(TMessage& Message);
    void CMCloseUpEh(TMessage& Message);
    void WMNCCalcSize(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);

private:
    void CloseOwner(bool Accept);
    void UpdateFrameWidth();

    Integer FFrameWidth = 0;
    bool FFlat = false;
};

namespace CalculatorEh {
// Registers TSpeedButtonEh in the class registry (for descriptions that
// name it outside a calculator).
void Register();
} // namespace CalculatorEh
