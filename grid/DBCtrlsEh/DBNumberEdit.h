#pragma once
// TCustomDBNumberEditEh: the data-aware edit for numbers. Unfocused it shows
// the display format; while edited, digits with thousand separators
// inserted as the user types. Only characters that keep the text a number
// within DecimalPlaces pass; the value is clamped to MinValue..MaxValue and
// rounded to DecimalPlaces, the text is not. Up and Down, the wheel and an
// up/down button add or take Increment; the main button drops down the
// calculator.

#include "grid/CalculatorEh.h"
#include "grid/DBCtrlsEh/DBComboBox.h"

STATION_ENUM(TDBNumberEditEhValue, evDisplayFormatEh, evCurrencyEh, evMaxValueEh, evMinValueEh)
using TDBNumberEditEhValues = TSet<TDBNumberEditEhValue, 8>;

// The editing format of a display format: its first section's digits,
// grouping, point and exponent ('#,##0.00 "mm"' -> '#,##0.00').
String DisplayFormatToEditFormat(const String& Format);

class TCustomDBNumberEditEh : public TCustomDBEditEh {
    STATION_CLASS(TCustomDBNumberEditEh, TCustomDBEditEh)
    STATION_MESSAGES(TCustomDBNumberEditEh)

public:
    explicit TCustomDBNumberEditEh(TComponent* AOwner);

    // ---- Properties that default to the field's until assigned ------------------------
    String GetDisplayFormat();
    void SetDisplayFormat(const String& Value);
    bool GetCurrency();
    void SetCurrency(bool Value);
    Extended GetMinValue();
    void SetMinValue(Extended Value);
    Extended GetMaxValue();
    void SetMaxValue(Extended Value);
    Cardinal GetDecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(Cardinal Value);
    Extended GetIncrement() const { return FIncrement; }
    void SetIncrement(Extended Value) { FIncrement = Value; }
    String GetEditingFormat() const { return FEditingFormat; }
    bool GetCalculatorVisible() const { return FCalculatorVisible; }
    const TDBNumberEditEhValues& GetExplicitNumberValues() const { return FExplicitNumberValues; }

    // Clamped by the assigned limits and rounded to DecimalPlaces.
    Extended CheckValue(Extended X);
    String FormatDisplayText(Extended X);
    // Blanks trimmed, grouping removed, "." and "," as the decimal point.
    String TextToValText(const String& Text);
    void IncrementValue(bool Up);
    void UpdateValueFromText();
    void InternalSetControlText(const String& Text);

    // ---- Slot list, after the edit's: keep virtual under these names ------------------
    virtual String GetDisplayText();
    virtual TPopupCalculatorEh* GetDropDownCalculator();
    virtual void ReformatEditText(const String& Text);

    TAlignment DefaultAlignment() override;
    Variant GetVariantValue() override;
    bool IsValidChar(Char InputChar) override;
    void ButtonDown(bool IsDownButton) override;
    void CloseUp(bool Accept) override;
    void DataChanged() override;
    void DropDown() override;
    void InternalSetText(const String& AText) override;
    void InternalSetValue(const Variant& AValue) override;
    void InternalUpdatePostData() override;
    void WndProc(TMessage& Message) override;

    TCloseUpEventEh OnCloseUp;
    TNotifyEvent OnDropDown;

protected:
    void CreateParams(TCreateParams& Params) override;
    TEditButtonEh* CreateEditButton() override;
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    bool StepByWheel(TShiftState Shift, bool Up);

    void CMCancelMode(TMessage& Message);
    void CMMouseWheel(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMPaste(TMessage& Message);

private:
    void ShowStoredText(const String& Text, const String& Error);
    // Whether the edit shows the stored text, or text made from it, that
    // reads as no number.
    bool ShowsNoNumber();

    TDBNumberEditEhValues FExplicitNumberValues;
    bool FCalculatorVisible = false;
    bool FCurrency = false;
    Cardinal FDecimalPlaces = 2;
    String FDisplayFormat;
    TPopupCalculatorEh* FCalculator = nullptr; // owned as a component
    String FEditingFormat;
    Extended FIncrement = 1;
    bool FSettingText = false;
    // A field value that does not read as a number: the text it is stored
    // as (shown until a number replaces it) and the error reading it raised
    // (empty when the field reads).
    String FStoredText;
    String FStoredValueError;
    Extended FMinValue = 0;
    Extended FMaxValue = 0;
    Variant FNumberValue;
};

class TDBNumberEditEh : public TCustomDBNumberEditEh {
    STATION_CLASS(TDBNumberEditEh, TCustomDBNumberEditEh)

public:
    using TCustomDBNumberEditEh::TCustomDBNumberEditEh;
    static void Publish(TPublisher<TDBNumberEditEh>& p);
};
