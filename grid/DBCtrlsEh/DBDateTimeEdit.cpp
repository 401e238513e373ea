// The date-time edit: the format language (mask, display format, element
// letters), text to parts and parts to value, the control's data flow,
// stepping an element, typed separators and the drop-down calendar.

#include "grid/DBCtrlsEh/DBDateTimeEdit.h"

#include "grid/DoRirUDA.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/db/DB.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cstring>

STATION_MESSAGE_MAP_BEGIN(TCustomDBDateTimeEditEh)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(CM_ENTER, CMEnter)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE_MAP_END

// ---- The format language --------------------------------------------------------------------

namespace {

constexpr char DateTimeElementLetters[] = "YMDHNS";

Integer DateTimeElementOf(char Upper)
{
    const char* at = std::strchr(DateTimeElementLetters, Upper);
    return Upper != '\0' && at ? static_cast<Integer>(at - DateTimeElementLetters) : -1;
}

char DateTimeUpper(char C)
{
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

String DateTimeQuoteDq(const String& Text)
{
    return "\"" + Text + "\"";
}

} // namespace

void DateTimeEditFormatToMask(const String& EditFormat, String& Mask,
                              TDateTimeElementsEh& Elements)
{
    TDateTimeElementsEh elements;
    String text;
    Integer pos = 0; // positions written so far
    Integer run = -1, runLength = 0;
    const auto finishRun = [&] {
        if (run < 0)
            return;
        const bool ok = run == 0 ? runLength == 2 || runLength == 4 : runLength == 2;
        if (!ok)
            throw Exception("Invalid datetime format element length: " +
                            DateTimeQuoteDq(String(1, DateTimeElementLetters[run])));
        elements[static_cast<std::size_t>(run)].Length = runLength;
        run = -1;
    };
    for (std::size_t i = 0; i < EditFormat.size(); ++i) {
        const char c = EditFormat[i];
        const Integer element = DateTimeElementOf(DateTimeUpper(c));
        if (element >= 0 && element == run) {
            ++runLength;
            if (runLength > (run == 0 ? 4 : 2))
                throw Exception("Element in EditFormat: " + DateTimeQuoteDq(EditFormat) +
                                " is too long. Pos: " + IntToStr(static_cast<Integer>(i) + 1));
            text += '9';
            ++pos;
            continue;
        }
        finishRun();
        if (element >= 0) {
            TDateTimeElementEh& e = elements[static_cast<std::size_t>(element)];
            if (e.Present)
                throw Exception("Duplicating datetime format element: " +
                                DateTimeQuoteDq(String(1, DateTimeElementLetters[element])));
            e.Present = true;
            e.Pos = pos + 1;
            run = element;
            runLength = 1;
            text += '9';
            ++pos;
            continue;
        }
        char literal = c;
        if (c == '\\') {
            if (i + 1 >= EditFormat.size())
                break;
            literal = EditFormat[++i];
        }
        if (std::strchr("!#09;<>", literal) || std::strchr("ACL", DateTimeUpper(literal)))
            text += '\\';
        text += literal;
        ++pos;
    }
    finishRun();
    Mask = "!" + text + ";1; ";
    Elements = elements;
}

String DateTimeEditFormatToDisplayFormat(const String& EditFormat)
{
    String result;
    bool quoted = false;
    for (std::size_t i = 0; i < EditFormat.size(); ++i) {
        char c = EditFormat[i];
        bool escaped = false;
        if (c == '\\' && i + 1 < EditFormat.size()) {
            c = EditFormat[++i];
            escaped = true;
        }
        const char upper = DateTimeUpper(c);
        if (!escaped && std::strchr("/:DHMNSY", upper) && upper != '\0') {
            if (quoted)
                result += '\'';
            quoted = false;
            result += upper;
            continue;
        }
        if (!quoted)
            result += '\'';
        quoted = true;
        result += c;
        if (c == '\'')
            result += '\'';
    }
    if (quoted)
        result += '\'';
    return result;
}

String DateTimeEditFormatToElementLetters(const String& EditFormat)
{
    String result;
    for (std::size_t i = 0; i < EditFormat.size(); ++i) {
        const char c = EditFormat[i];
        if (c == '\\') {
            if (i + 1 < EditFormat.size())
                ++i;
            result += ' ';
            continue;
        }
        const char upper = DateTimeUpper(c);
        result += DateTimeElementOf(upper) >= 0 || c == '/' || c == ':' ? upper : ' ';
    }
    return result;
}

String DefaultDateEditFormat(bool FourDigitYear)
{
    const String year = FourDigitYear ? "YYYY" : "YY";
    for (char c : FormatSettings().ShortDateFormat) {
        switch (DateTimeUpper(c)) {
        case 'M':
            return "MM/DD/" + year;
        case 'Y':
            return year + "/MM/DD";
        case 'D':
            return "DD/MM/" + year;
        default:
            break;
        }
    }
    return "DD/MM/" + year;
}

Integer ExpandTwoDigitYear(Integer Year)
{
    if (Year >= 100)
        return Year;
    const Integer floor = static_cast<Integer>(CurrentYear()) - 60;
    Integer result = Year + (floor / 100) * 100;
    if (result < floor)
        result += 100;
    return result;
}

namespace {

// Leading blanks skipped; blank or anything but digits and blanks: -1.
Integer DateTimeParseElementDigits(const String& Piece)
{
    Integer value = 0;
    bool digits = false;
    for (char c : Piece) {
        if (c == ' ')
            continue;
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits ? value : -1;
}

} // namespace

TDateTimePartsEh DateTimeTextToParts(const String& Text, const TDateTimeElementsEh& Elements)
{
    TDateTimePartsEh parts{-1, -1, -1, -1, -1, -1};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TDateTimeElementEh& e = Elements[i];
        if (!e.Present || e.Pos < 1 || static_cast<std::size_t>(e.Pos - 1) >= Text.size())
            continue;
        parts[i] = DateTimeParseElementDigits(
            Text.substr(static_cast<std::size_t>(e.Pos - 1), static_cast<std::size_t>(e.Length)));
    }
    if (parts[0] >= 0)
        parts[0] = ExpandTwoDigitYear(parts[0]);
    return parts;
}

bool DateTimePartsToValue(TDateTimePartsEh Parts, const TDateTimeElementsEh& Elements,
                          const Variant& Base, bool Normalize, Variant& Value)
{
    Integer& year = Parts[0];
    Integer& month = Parts[1];
    Integer& day = Parts[2];
    if (std::all_of(Parts.begin(), Parts.end(), [](Integer p) { return p == -1; })) {
        Value = Null();
        return true;
    }
    if (Normalize) {
        Word ty = 0, tm = 0, td = 0;
        DecodeDate(Date(), ty, tm, td);
        if (year < 1)
            year = ty;
        if (month < 1)
            month = tm;
        if (day < 1)
            day = td;
        month = std::min(month, 12);
        year = ExpandTwoDigitYear(std::min(year, 9999));
        day = std::min<Integer>(day, DaysInAMonth(year, month));
        for (std::size_t i = 3; i < 6; ++i)
            Parts[i] = std::clamp(Parts[i], 0, i == 3 ? 23 : 59);
    } else {
        for (std::size_t i = 0; i < 6; ++i)
            if (!Elements[i].Present) {
                if (i < 3 && Parts[i] < 1)
                    Parts[i] = 1;
                else if (i >= 3 && Parts[i] < 0)
                    Parts[i] = 0;
            }
    }
    TDateTime probe = 0;
    const bool timeOnly = year < 0 && month < 0 && day < 0;
    if ((!timeOnly && !TryEncodeDate(year, month, day, probe)) ||
        !TryEncodeTime(Parts[3], Parts[4], Parts[5], 0, probe)) {
        Value = Null();
        return false;
    }
    Word by = 1900, bm = 1, bd = 1, bh = 0, bn = 0, bs = 0, bms = 0;
    if (!VarIsNull(Base) && !VarIsEmpty(Base))
        DecodeDateTime(VarToDateTime(Base), by, bm, bd, bh, bn, bs, bms);
    Integer merged[7] = {by, bm, bd, bh, bn, bs, bms};
    for (std::size_t i = 0; i < 6; ++i)
        if (Elements[i].Present && (i < 3 ? Parts[i] > 0 : Parts[i] >= 0))
            merged[i] = Parts[i];
    TDateTime result = EncodeTime(merged[3], merged[4], merged[5], merged[6]);
    if (merged[0] != 0 || merged[1] != 0 || merged[2] != 0)
        result = ComposeDateTime(EncodeDate(merged[0], merged[1], merged[2]), result);
    Value = VarFromDateTime(result);
    return true;
}

// ---- Construction and format state ----------------------------------------------------------

TCustomDBDateTimeEditEh::TCustomDBDateTimeEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner)
{
    TControlStyle style = GetControlStyle();
    style.Exclude(csSetCaption);
    SetControlStyle(style);
    FDateTimeValue = Null();
    RecreateEditButton();
    UpdateFourDigitYear();
    UpdateMask();
}

TCustomDBDateTimeEditEh::~TCustomDBDateTimeEditEh() = default;

void TDBDateTimeEditEh::Publish(TPublisher<TDBDateTimeEditEh>& p)
{
    p.Property("DataField", &TDBDateTimeEditEh::GetDataField, &TDBDateTimeEditEh::SetDataField);
    p.Property("DataSource", &TDBDateTimeEditEh::GetDataSource,
               &TDBDateTimeEditEh::SetDataSource);
    p.Property("EditButton", &TDBDateTimeEditEh::GetEditButton,
               &TDBDateTimeEditEh::SetEditButton);
    p.Property("EditButtons", &TDBDateTimeEditEh::GetEditButtons,
               &TDBDateTimeEditEh::SetEditButtons);
    p.Property("Flat", &TDBDateTimeEditEh::GetFlat, &TDBDateTimeEditEh::SetFlat).Default(false);
    p.Property("Kind", &TDBDateTimeEditEh::GetKind, &TDBDateTimeEditEh::SetKind)
        .Stored([](const TDBDateTimeEditEh& e) { return e.GetKind() != dtkCustomEh; });
    p.Property("ReadOnly", &TDBDateTimeEditEh::GetReadOnly, &TDBDateTimeEditEh::SetReadOnly)
        .Default(false);
    p.Property("OnButtonClick", &TDBDateTimeEditEh::OnButtonClick);
    p.Property("OnButtonDown", &TDBDateTimeEditEh::OnButtonDown);
    p.Property("OnCloseUp", &TDBDateTimeEditEh::OnCloseUp);
    p.Property("OnDropDown", &TDBDateTimeEditEh::OnDropDown);
    p.Property("OnUpdateData", &TDBDateTimeEditEh::OnUpdateData);
}

TEditButtonEh* TCustomDBDateTimeEditEh::CreateEditButton()
{
    return new TVisibleEditButtonEh(this);
}

void TCustomDBDateTimeEditEh::DefineProperties(TFiler* Filer)
{
    TCustomDBEditEh::DefineProperties(Filer);
    Filer->DefineProperty(
        "EditFormat", [this](TReader* Reader) { SetEditFormat(Reader->ReadString()); },
        [this](TWriter* Writer) { Writer->WriteString(FEditFormat); }, FKind == dtkCustomEh);
}

void TCustomDBDateTimeEditEh::SetKind(TDateTimeKindEh Value)
{
    if (FKind == Value)
        return;
    FKind = Value;
    UpdateMask();
    DataChange(this);
}

void TCustomDBDateTimeEditEh::SetEditFormat(const String& Value)
{
    FKind = dtkCustomEh;
    if (FEditFormat == Value)
        return;
    FEditFormat = Value;
    UpdateMask();
    DataChange(this);
}

void TCustomDBDateTimeEditEh::UpdateFourDigitYear()
{
    const bool four = UpperCase(FormatSettings().ShortDateFormat).find("YYY") != String::npos;
    if (four == FFourDigitYear)
        return;
    FFourDigitYear = four;
    UpdateMask();
}

void TCustomDBDateTimeEditEh::UpdateMask()
{
    switch (FKind) {
    case dtkDateEh:
        FEditFormat = DefaultDateEditFormat(FFourDigitYear);
        break;
    case dtkTimeEh:
        FEditFormat = "HH:NN:SS";
        break;
    case dtkDateTimeEh:
        FEditFormat = DefaultDateEditFormat(FFourDigitYear) + " HH:NN:SS";
        break;
    default:
        break;
    }
    if (FEditFormat.empty()) {
        FDisplayFormat.clear();
        SetControlEditMask(String());
        return;
    }
    FDisplayFormat = DateTimeEditFormatToDisplayFormat(FEditFormat);
    String mask;
    DateTimeEditFormatToMask(FEditFormat, mask, FElements);
    SetControlEditMask(mask);
}

void TCustomDBDateTimeEditEh::CMEnter(TMessage& Message)
{
    UpdateFourDigitYear();
    STATION_INHERITED_MESSAGE(Message);
}

// ---- Value and text --------------------------------------------------------------------------

Variant TCustomDBDateTimeEditEh::GetVariantValue()
{
    return FDateTimeValue;
}

void TCustomDBDateTimeEditEh::InternalSetControlText(const String& Text)
{
    if (FSettingText)
        return;
    FSettingText = true;
    try {
        TCustomDBEditEh::InternalSetText(Text);
    } catch (...) {
        FSettingText = false;
        throw;
    }
    FSettingText = false;
}

void TCustomDBDateTimeEditEh::UpdateValueFromText()
{
    try {
        if (Masked()) {
            DateTimePartsToValue(DateTimeTextToParts(GetEditText(), FElements), FElements,
                                 FDateTimeValue, false, FDateTimeValue);
        } else {
            TDateTime value = 0;
            FDateTimeValue = TryStrToDateTime(GetText(), value) ? VarFromDateTime(value) : Null();
        }
    } catch (const EConvertError&) {
        FDateTimeValue = Null();
    }
    UpdateImageIndex();
}

void TCustomDBDateTimeEditEh::Change()
{
    if (!FSettingText)
        UpdateValueFromText();
    TCustomDBEditEh::Change();
}

void TCustomDBDateTimeEditEh::ValidateEdit()
{
    if (FValidating)
        return;
    FValidating = true;
    try {
        TCustomDBEditEh::ValidateEdit();
        if (Masked()) {
            Variant value = FDateTimeValue;
            DateTimePartsToValue(DateTimeTextToParts(GetEditText(), FElements), FElements,
                                 FDateTimeValue, true, value);
            FDateTimeValue = value;
            InternalSetControlText(VarIsNull(value)
                                       ? String()
                                       : FormatDateTime(FDisplayFormat, VarToDateTime(value)));
        }
    } catch (...) {
        FValidating = false;
        throw;
    }
    FValidating = false;
}

void TCustomDBDateTimeEditEh::InternalSetValue(const Variant& AValue)
{
    if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
        FDateTimeValue = Null();
        InternalSetControlText(String());
        return;
    }
    const TDateTime value = VarToDateTime(AValue);
    FDateTimeValue = VarFromDateTime(value);
    InternalSetControlText(Masked() ? FormatDateTime(FDisplayFormat, value)
                                    : DateTimeToStr(value));
}

void TCustomDBDateTimeEditEh::InternalSetText(const String& AText)
{
    Variant value;
    if (Masked()) {
        if (!DateTimePartsToValue(DateTimeTextToParts(AText, FElements), FElements,
                                  FDateTimeValue, false, value))
            throw Exception("Invalid datetime: \"" + AText + "\"");
    } else {
        value = AText.empty() ? Null() : VarFromDateTime(StrToDateTime(AText));
    }
    FDateTimeValue = value;
    InternalSetControlText(AText);
}

void TCustomDBDateTimeEditEh::DataChanged()
{
    const bool storedText = !FStoredValueError.empty();
    FStoredValueError.clear();
    if (TField* field = GetField()) {
        if (field->GetAlignment() != GetAlignment())
            Invalidate();
        Variant value;
        try {
            value = field->GetAsVariant();
        } catch (const EDatabaseValueError& E) {
            ShowStoredText(field->GetText(), E.GetMessage());
            SetModified(false);
            return;
        }
        if (storedText)
            UpdateMask();
        InternalSetValue(value);
    } else {
        if (storedText)
            UpdateMask();
        InternalSetValue(GetDataLink()->GetDataIndepended() ? GetDataLink()->GetIndependentValue()
                                                             : Null());
    }
    SetModified(false);
}

void TCustomDBDateTimeEditEh::ShowStoredText(const String& Text, const String& Error)
{
    // Shown as it is stored, never taken for a value: a mask would cut it.
    FStoredText = Text;
    FStoredValueError = Error;
    FDateTimeValue = Null();
    SetControlEditMask(String());
    InternalSetControlText(Text);
}

namespace {
TDateTimePartsEh DateTimeValueToParts(const Variant& Value)
{
    if (VarIsNull(Value) || VarIsEmpty(Value))
        return {-1, -1, -1, -1, -1, -1};
    Word y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDateTime(VarToDateTime(Value), y, m, d, h, n, s, ms);
    return {y, m, d, h, n, s};
}
} // namespace

void TCustomDBDateTimeEditEh::InternalUpdatePostData()
{
    // The stored text is not posted back as if it were a date.
    if (!FStoredValueError.empty() && GetText() == FStoredText)
        throw EDatabaseValueError(FStoredValueError);
    Variant base = !FStoredValueError.empty() ? Null()
                   : GetField()                ? GetField()->GetAsVariant()
                                               : GetDataLink()->GetIndependentValue();
    if (Masked()) {
        Variant merged;
        DateTimePartsToValue(DateTimeValueToParts(FDateTimeValue), FElements, base, true, merged);
        base = merged;
    } else {
        base = GetText().empty() ? Null() : VarFromDateTime(StrToDateTime(GetText()));
    }
    GetDataLink()->SetValue(base);
}

String TCustomDBDateTimeEditEh::GetDisplayTextForPaintCopy()
{
    if (GetComponentState().Contains(csDesigning) && !GetDataLink()->GetActive())
        return GetName();
    TField* field = GetField();
    if (GetControlState().Contains(csPaintCopy) && field) {
        if (field->GetIsNull())
            return String();
        try {
            return Masked() ? FormatDateTime(FDisplayFormat, field->GetAsDateTime())
                            : DateTimeToStr(field->GetAsDateTime());
        } catch (const EDatabaseValueError&) {
            return field->GetText();
        }
    }
    return GetEditText();
}

void TCustomDBDateTimeEditEh::FilterMRUItem(const String& AText, bool& Accept)
{
    String text = GetText();
    while (!text.empty() && (text.back() == ' ' || text.back() == FormatSettings().DateSeparator))
        text.pop_back();
    Accept = NlsCompareText(text, AText.substr(0, text.size())) == 0;
}

// ---- Stepping and typing ---------------------------------------------------------------------

void TCustomDBDateTimeEditEh::IncrementItemAtCurPos(bool Up)
{
    const String letters = DateTimeEditFormatToElementLetters(FEditFormat);
    if (letters.empty())
        return;
    auto p = static_cast<Integer>(GetSelStart()) + 1;
    Integer selLength = GetSelLength();
    p = std::clamp<Integer>(p, 1, static_cast<Integer>(letters.size()));
    const TFormatSettings& fs = FormatSettings();
    const auto isSeparator = [&](char c) {
        return c == fs.DateSeparator || c == fs.TimeSeparator || c == '/' || c == ':';
    };
    if (isSeparator(letters[static_cast<std::size_t>(p - 1)])) {
        ++p;
        if (p > static_cast<Integer>(letters.size()))
            return;
    }
    const char letter = letters[static_cast<std::size_t>(p - 1)];
    String text = GetEditText();
    const Integer element = DateTimeElementOf(letter);
    if (element >= 0 && letter != ' ') {
        const std::size_t start = letters.find(letter);
        std::size_t length = 1;
        while (start + length < letters.size() && letters[start + length] == letter)
            ++length;
        Integer number = StrToIntDef(Trim(text.substr(start, length)), 0);
        Integer low = 0, high = 59;
        switch (element) {
        case 0:
            low = 1, high = 9999;
            break;
        case 1:
            low = 1, high = 12;
            break;
        case 2:
            low = 1, high = 31;
            break;
        case 3:
            high = 23;
            break;
        default:
            break;
        }
        if (Up)
            number = number >= high ? low : number + 1;
        else
            number = number <= low ? high : number - 1;
        String digits = IntToStr(number);
        if (digits.size() < length)
            digits.insert(0, length - digits.size(), '0');
        text.replace(start, std::min(length, text.size() - std::min(start, text.size())), digits);
        p = static_cast<Integer>(start) + 1;
        selLength = static_cast<Integer>(length);
    }
    InternalSetControlText(text);
    Change();
    SetCursor(p - 1);
    SetSelLength(selLength);
}

void TCustomDBDateTimeEditEh::KeyDown(Word& Key, TShiftState Shift)
{
    const bool noShift = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
                         !Shift.Contains(ssAlt);
    if (Masked() && noShift && (Key == VK_UP || Key == VK_DOWN) && !GetReadOnly()) {
        if (OnKeyDown)
            OnKeyDown(this, Key, Shift);
        if (Key != 0)
            CheckInplaceEditHolderKeyDown(Key, Shift);
        if (Key != 0 && GetDataLink()->Edit()) {
            IncrementItemAtCurPos(Key == VK_UP);
            // The mask edit would move the caret off the stepped element.
            Key = 0;
        }
    } else if (Masked() && noShift && (Key == VK_LEFT || Key == VK_RIGHT) &&
               GetSelLength() > 1) {
        if (OnKeyDown)
            OnKeyDown(this, Key, Shift);
        if (Key != 0)
            CheckInplaceEditHolderKeyDown(Key, Shift);
        if (Key != 0) {
            const Integer start = GetSelStart();
            SetCursor(Key == VK_LEFT ? start : start + GetSelLength() - 1);
        }
    }
    if (Key != 0)
        TCustomDBEditEh::KeyDown(Key, Shift);
}

void TCustomDBDateTimeEditEh::KeyPress(Char& Key)
{
    if (FCalendarVisible && (Key == '\r' || Key == '\x1b')) {
        CloseUp(Key == '\r');
        Key = '\0';
        return;
    }
    const TFormatSettings& fs = FormatSettings();
    if (!Masked() || (Key != fs.DateSeparator && Key != fs.TimeSeparator)) {
        TCustomDBEditEh::KeyPress(Key);
        return;
    }
    // A separator is never typed into the mask: it selects an element.
    CheckInplaceEditHolderKeyPress(Key);
    if (Key == '\0')
        return;
    const String text = GetEditText();
    auto from = static_cast<std::size_t>(std::max(GetSelStart(), 0));
    // The mask edit steps over a literal after the digit before it: a
    // separator typed there is the one just passed.
    if (from > 0 && from <= text.size() && text[from - 1] == Key)
        --from;
    const std::size_t q = from < text.size() ? text.find(Key, from) : String::npos;
    Integer t = q == String::npos ? 1 : static_cast<Integer>(q) + 2;
    const String letters = DateTimeEditFormatToElementLetters(DefaultDateEditFormat(FFourDigitYear));
    t = std::clamp<Integer>(t, 1, static_cast<Integer>(letters.size()));
    const char at = letters[static_cast<std::size_t>(t - 1)];
    if (at == '/' || at == fs.DateSeparator)
        t = std::min<Integer>(t + 1, static_cast<Integer>(letters.size()));
    const char letter = letters[static_cast<std::size_t>(t - 1)];
    Integer start = t - 1, length = 0;
    if (DateTimeElementOf(letter) >= 0 && letter != ' ') {
        start = static_cast<Integer>(letters.find(letter));
        while (start + length < static_cast<Integer>(letters.size()) &&
               letters[static_cast<std::size_t>(start + length)] == letter)
            ++length;
    }
    SetSelStart(start);
    SetSelLength(length);
    Key = '\0';
}

bool TCustomDBDateTimeEditEh::StepByWheel(TShiftState Shift, bool Up)
{
    const bool shifted = Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
    if (shifted || GetReadOnly() || !Masked() || !GetDataLink()->Edit())
        return false;
    IncrementItemAtCurPos(Up);
    return true;
}

bool TCustomDBDateTimeEditEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    return TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos) || StepByWheel(Shift, false);
}

bool TCustomDBDateTimeEditEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos) || StepByWheel(Shift, true);
}

void TCustomDBDateTimeEditEh::ButtonDown(bool IsDownButton)
{
    if (GetEditButton()->GetStyle() == ebsUpDownEh) {
        if (Masked() && !GetReadOnly() && GetDataLink()->Edit())
            IncrementItemAtCurPos(!IsDownButton);
        return;
    }
    TCustomDBEditEh::ButtonDown(IsDownButton);
}

// ---- The calendar ----------------------------------------------------------------------------

TPopupMonthCalendarEh* TCustomDBDateTimeEditEh::GetDropDownCalendar()
{
    if (!FCalendar) {
        FCalendar = new TPopupMonthCalendarEh(this);
        FCalendar->SetVisible(false);
        FCalendar->SetParent(this);
    }
    return FCalendar;
}

void TCustomDBDateTimeEditEh::DropDown()
{
    TCustomDBEditEh::DropDown();
    if (FCalendarVisible)
        return;
    if (OnDropDown)
        OnDropDown(this);
    TPopupMonthCalendarEh* calendar = GetDropDownCalendar();
    calendar->SetDate(VarIsNull(FDateTimeValue) ? Date() : DateOf(VarToDateTime(FDateTimeValue)));
    const TPoint p = AlignDropDownWindow(this, calendar, UseRightToLeftAlignment() ? daRight : daLeft);
    SetWindowPos(calendar->GetHandle(), HWND_TOP, p.X, p.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    calendar->SetVisible(true);
    FCalendarVisible = true;
    SetDroppedDown(true);
}

void TCustomDBDateTimeEditEh::CloseUp(bool Accept)
{
    if (!FCalendarVisible)
        return;
    FCalendarVisible = false;
    if (HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    TPopupMonthCalendarEh* calendar = GetDropDownCalendar();
    const HWND focus = ::GetFocus();
    if (calendar->HandleAllocated() &&
        (focus == calendar->GetHandle() || IsChild(calendar->GetHandle(), focus)) && CanFocus())
        SetFocus();
    SetWindowPos(calendar->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    calendar->SetVisible(false);
    SetDroppedDown(false);
    TCustomDBEditEh::CloseUp(Accept);
    if (HandleAllocated() && !GetButtonControls().empty())
        PostMessage(GetHandle(), CM_EDITBUTTONCLOSEDEH,
                    static_cast<WPARAM>(GetButtonControls()[0].EditButtonControl->GetTag()), 0);
    if (Accept && !GetReadOnly() && GetDataLink()->Edit()) {
        TDateTime chosen = DateOf(calendar->GetDate());
        if (!VarIsNull(FDateTimeValue))
            chosen = ComposeDateTime(chosen, TimeOf(VarToDateTime(FDateTimeValue)));
        Variant merged;
        DateTimePartsToValue(DateTimeValueToParts(VarFromDateTime(chosen)), FElements,
                             FDateTimeValue, true, merged);
        InternalSetValue(merged);
        GetDataLink()->Modified();
        if (GetIsFocused())
            SelectAll();
    }
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

void TCustomDBDateTimeEditEh::WndProc(TMessage& Message)
{
    if (FCalendarVisible && FCalendar &&
        (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR || Message.Msg == WM_SYSKEYDOWN)) {
        const auto key = static_cast<Word>(Message.WParam);
        const TShiftState shift = KeyDataToShiftState(static_cast<LongInt>(Message.LParam));
        const bool toCalendar = key == VK_PRIOR || key == VK_NEXT ||
                                (key >= VK_LEFT && key <= VK_DOWN) ||
                                ((key == VK_END || key == VK_HOME) && shift.Contains(ssCtrl));
        if (toCalendar && Message.Msg != WM_CHAR) {
            SendMessage(FCalendar->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
            return;
        }
    }
    TCustomDBEditEh::WndProc(Message);
}

void TCustomDBDateTimeEditEh::CMWantSpecialKey(TMessage& Message)
{
    if (!DropDownWantsSpecialKey(Message, FCalendarVisible))
        STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBDateTimeEditEh::CMMouseWheel(TMessage& Message)
{
    if (!DropDownTakesWheel(FCalendar, FCalendarVisible, Message))
        STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBDateTimeEditEh::EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X,
                                                  Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (FCalendarVisible && FCalendar && control && !GetButtonControls().empty() &&
        control == GetButtonControls()[0].EditButtonControl && control->GetMouseCapture()) {
        const TPoint p = FCalendar->ScreenToClient(control->ClientToScreen(TPoint{X, Y}));
        if (DBEditPtIn(FCalendar->GetClientRect(), p)) {
            control->Perform(WM_CANCELMODE, 0, 0);
            SendMessage(FCalendar->GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(p.X, p.Y));
            return;
        }
    }
    TCustomDBEditEh::EditButtonMouseMove(Sender, Shift, X, Y);
}

void TCustomDBDateTimeEditEh::CMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    const bool ours = sender == this || (sender && ContainsControl(sender)) ||
                      (FCalendar && (sender == FCalendar ||
                                     (sender && FCalendar->ContainsControl(sender))));
    if (!ours)
        CloseUp(false);
}

void TCustomDBDateTimeEditEh::WMKillFocus(TMessage& Message)
{
    const auto next = reinterpret_cast<HWND>(Message.WParam);
    if (!(FCalendar && FCalendar->HandleAllocated() &&
          (next == FCalendar->GetHandle() || IsChild(FCalendar->GetHandle(), next))))
        CloseUp(false);
    STATION_INHERITED_MESSAGE(Message);
}
