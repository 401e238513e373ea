#pragma once
// TCustomDBDateTimeEditEh: the data-aware edit for dates and times. Its
// EditFormat ('dd.mm.yyyy hh:nn') gives the mask, the display format and
// where each element stands in the text. While typing, the value follows
// the text strictly (Null until it is a whole, real date); leaving the
// control completes a partial date from today and clamps the parts. Up and
// Down, the wheel and an up/down button step the element at the caret; the
// main button drops down a month calendar. Writing to the field replaces
// only the elements the format has.

#include "grid/DBCtrlsEh/DBComboBox.h"

#include <array>

STATION_ENUM(TDateTimeKindEh, dtkDateEh, dtkTimeEh, dtkDateTimeEh, dtkCustomEh)

// Where an element of the edit text stands: Pos is 1-based, -1 when absent.
struct TDateTimeElementEh {
    Integer Pos = -1;
    Integer Length = -1;
    bool Present = false;
};
// Year, month, day, hour, minute, second.
using TDateTimeElementsEh = std::array<TDateTimeElementEh, 6>;
// The same six parts as numbers; -1 is none.
using TDateTimePartsEh = std::array<Integer, 6>;

// ---- The format language --------------------------------------------------------------------
// Builds the mask ("!99.99.9999;1; ") and the elements. Raises Exception
// for an element too long, of another length or repeated; Mask and
// Elements are then untouched.
void DateTimeEditFormatToMask(const String& EditFormat, String& Mask,
                              TDateTimeElementsEh& Elements);
// 'dd.mm.yyyy' -> DD'.'MM'.'YYYY
String DateTimeEditFormatToDisplayFormat(const String& EditFormat);
// One letter per position of the edit text: 'dd.mm.yyyy' -> 'DD MM YYYY'.
String DateTimeEditFormatToElementLetters(const String& EditFormat);
// The default date format in the order of the locale's short date format.
String DefaultDateEditFormat(bool FourDigitYear);
// A year below 100 placed within 60 years before and 40 after this one.
Integer ExpandTwoDigitYear(Integer Year);
// The parts of Text at the elements' places (-1 for blank or bad pieces).
TDateTimePartsEh DateTimeTextToParts(const String& Text, const TDateTimeElementsEh& Elements);
// Merges Parts into Base (the present elements only) into Value; false, and
// Value Null, when they make no real date or time. Normalize completes
// missing date parts from today and clamps the others.
bool DateTimePartsToValue(TDateTimePartsEh Parts, const TDateTimeElementsEh& Elements,
                          const Variant& Base, bool Normalize, Variant& Value);

class TCustomDBDateTimeEditEh : public TCustomDBEditEh {
    STATION_CLASS(TCustomDBDateTimeEditEh, TCustomDBEditEh)
    STATION_MESSAGES(TCustomDBDateTimeEditEh)

public:
    explicit TCustomDBDateTimeEditEh(TComponent* AOwner);
    ~TCustomDBDateTimeEditEh() override;

    TDateTimeKindEh GetKind() const { return FKind; }
    void SetKind(TDateTimeKindEh Value);
    String GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const String& Value);
    String DateTimeFormat() const { return FDisplayFormat; }
    const TDateTimeElementsEh& GetEditFormatElements() const { return FElements; }
    bool GetFourDigitYear() const { return FFourDigitYear; }
    bool GetCalendarVisible() const { return FCalendarVisible; }
    TPopupMonthCalendarEh* GetDropDownCalendar();

    void IncrementItemAtCurPos(bool Up);
    void UpdateValueFromText();
    void InternalSetControlText(const String& Text);

    // ---- Slot list, after the edit's: keep virtual under these names ------------------
    virtual void UpdateFourDigitYear();
    virtual void UpdateMask();

    void ValidateEdit() override;
    String GetDisplayTextForPaintCopy() override;
    Variant GetVariantValue() override;
    void ButtonDown(bool IsDownButton) override;
    void CloseUp(bool Accept) override;
    void DataChanged() override;
    void DropDown() override;
    void EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) override;
    void FilterMRUItem(const String& AText, bool& Accept) override;
    void InternalSetText(const String& AText) override;
    void InternalSetValue(const Variant& AValue) override;
    void InternalUpdatePostData() override;
    void WndProc(TMessage& Message) override;

    TCloseUpEventEh OnCloseUp;
    TNotifyEvent OnDropDown;

protected:
    TEditButtonEh* CreateEditButton() override;
    void DefineProperties(TFiler* Filer) override;
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    bool StepByWheel(TShiftState Shift, bool Up);

    void CMCancelMode(TMessage& Message);
    void CMEnter(TMessage& Message);
    void CMMouseWheel(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);
    void WMKillFocus(TMessage& Message);

private:
    // A field value shown as its stored text goes without the mask.
    bool Masked() const { return !FEditFormat.empty() && FStoredValueError.empty(); }
    void ShowStoredText(const String& Text, const String& Error);

    bool FCalendarVisible = false;
    TPopupMonthCalendarEh* FCalendar = nullptr; // owned as a component
    bool FValidating = false;
    bool FSettingText = false;
    TDateTimeKindEh FKind = dtkDateEh;
    Variant FDateTimeValue;
    String FEditFormat;
    String FDisplayFormat;
    TDateTimeElementsEh FElements;
    bool FFourDigitYear = false;
    // A field value that does not read as a date and time: the text it is
    // stored as (shown) and the error that reading it raised (empty when
    // the field reads).
    String FStoredText;
    String FStoredValueError;
};

class TDBDateTimeEditEh : public TCustomDBDateTimeEditEh {
    STATION_CLASS(TDBDateTimeEditEh, TCustomDBDateTimeEditEh)

public:
    using TCustomDBDateTimeEditEh::TCustomDBDateTimeEditEh;
    static void Publish(TPublisher<TDBDateTimeEditEh>& p);
};
