// The number edit: formats, the field-derived defaults, checking typed
// characters, grouping while typing, clamping and rounding, stepping,
// pasting and the drop-down calculator.

#include "grid/DBCtrlsEh/DBNumberEdit.h"

#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

#include <cmath>

// Keeps three things in step: the number in FNumberValue, the text on screen and the value behind
// the data link. Typed text passes KeyPress and IsValidChar, then Change regroups it and
// UpdateValueFromText parses it, and InternalUpdatePostData hands the result to the link. The
// other way, DataChanged picks the editing format and calls InternalSetValue, which writes the
// text with FSettingText raised so that Change does not parse it back. Keys, wheel and up/down
// button meet in IncrementValue. An open calculator is fed its keys by WndProc, and its result
// enters through InternalSetValue.
STATION_MESSAGE_MAP_BEGIN(TCustomDBNumberEditEh)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_PASTE, WMPaste)
STATION_MESSAGE_MAP_END

String DisplayFormatToEditFormat(const String& Format)
{
    String result;
    char quote = '\0';
    bool exponent = false;
    Integer droppedZeros = 0;
    for (std::size_t i = 0; i < Format.size(); ++i) {
        const char c = Format[i];
        // Quoted text is skipped whole, since a point or zero inside it would otherwise pass for a
        // digit position.
        if (quote != '\0') {
            if (c == quote)
                quote = '\0';
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (exponent && c == '0') {
            if (++droppedZeros > 4)
                break;
            continue;
        }
        exponent = false;
        // Only the first section counts: "0.00;(0.00)" gives "0.00".
        if (c == ';')
            break;
        if ((c == 'E' || c == 'e') && i + 1 < Format.size() && Format[i + 1] == '+') {
            exponent = true;
            droppedZeros = 0;
            ++i;
            continue;
        }
        if (c == '#' || c == ',' || c == '.' || c == '0')
            result += c;
    }
    return result;
}

// ---- Construction and properties ------------------------------------------------------------

TCustomDBNumberEditEh::TCustomDBNumberEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner)
{
    // With csSetCaption a control takes over its component name as its text, and a name is no
    // number.
    TControlStyle style = GetControlStyle();
    style.Exclude(csSetCaption);
    SetControlStyle(style);
    SetMaxLength(0);
    // Virtual calls made while the base constructor runs do not reach this class, so the button is
    // built again here to let the CreateEditButton override take effect.
    RecreateEditButton();
    FNumberValue = Null();
    DataChange(this);
}

void TDBNumberEditEh::Publish(TPublisher<TDBNumberEditEh>& p)
{
    p.Property("currency", &TDBNumberEditEh::GetCurrency, &TDBNumberEditEh::SetCurrency)
        .Stored([](const TDBNumberEditEh& e) {
            // The getter falls back on the field, so its answer alone cannot tell an assigned
            // value from a derived one. Storing by the flag keeps a field's setting from being
            // saved as if it were the edit's own.
            return e.GetExplicitNumberValues().Contains(evCurrencyEh);
        });
    p.Property("DataField", &TDBNumberEditEh::GetDataField, &TDBNumberEditEh::SetDataField);
    p.Property("DataSource", &TDBNumberEditEh::GetDataSource, &TDBNumberEditEh::SetDataSource);
    p.Property("DecimalPlaces", &TDBNumberEditEh::GetDecimalPlaces,
               &TDBNumberEditEh::SetDecimalPlaces)
        .Default(2);
    p.Property("DisplayFormat", &TDBNumberEditEh::GetDisplayFormat,
               &TDBNumberEditEh::SetDisplayFormat)
        .Stored([](const TDBNumberEditEh& e) {
            return e.GetExplicitNumberValues().Contains(evDisplayFormatEh);
        });
    p.Property("EditButton", &TDBNumberEditEh::GetEditButton, &TDBNumberEditEh::SetEditButton);
    p.Property("EditButtons", &TDBNumberEditEh::GetEditButtons, &TDBNumberEditEh::SetEditButtons);
    p.Property("Flat", &TDBNumberEditEh::GetFlat, &TDBNumberEditEh::SetFlat).Default(false);
    p.Property("Increment", &TDBNumberEditEh::GetIncrement, &TDBNumberEditEh::SetIncrement)
        .Stored([](const TDBNumberEditEh& e) { return e.GetIncrement() != 1; });
    p.Property("MaxValue", &TDBNumberEditEh::GetMaxValue, &TDBNumberEditEh::SetMaxValue)
        .Stored([](const TDBNumberEditEh& e) {
            return e.GetExplicitNumberValues().Contains(evMaxValueEh);
        });
    p.Property("MinValue", &TDBNumberEditEh::GetMinValue, &TDBNumberEditEh::SetMinValue)
        .Stored([](const TDBNumberEditEh& e) {
            return e.GetExplicitNumberValues().Contains(evMinValueEh);
        });
    p.Property("ReadOnly", &TDBNumberEditEh::GetReadOnly, &TDBNumberEditEh::SetReadOnly)
        .Default(false);
    p.Property("OnButtonClick", &TDBNumberEditEh::OnButtonClick);
    p.Property("OnButtonDown", &TDBNumberEditEh::OnButtonDown);
    p.Property("OnUpdateData", &TDBNumberEditEh::OnUpdateData);
}

TEditButtonEh* TCustomDBNumberEditEh::CreateEditButton()
{
    return new TDropDownEditButtonEh(this);
}

// An assigned format wins even when it is empty, so assigning an empty string switches the field's
// format off. Without a field every cast below yields null and the result is empty.
String TCustomDBNumberEditEh::GetDisplayFormat()
{
    if (FExplicitNumberValues.Contains(evDisplayFormatEh))
        return FDisplayFormat;
    TField* field = GetField();
    if (auto* numeric = dynamic_cast<TNumericField*>(field))
        return numeric->GetDisplayFormat();
    if (auto* date = dynamic_cast<TDateTimeField*>(field))
        return date->GetDisplayFormat();
    if (auto* aggregate = dynamic_cast<TAggregateField*>(field))
        return aggregate->GetDisplayFormat();
    return String();
}

void TCustomDBNumberEditEh::SetDisplayFormat(const String& Value)
{
    if (FExplicitNumberValues.Contains(evDisplayFormatEh) && FDisplayFormat == Value)
        return;
    FDisplayFormat = Value;
    // The flag has to be in before the refresh below, because GetDisplayFormat would otherwise
    // still answer with the field's format.
    FExplicitNumberValues.Include(evDisplayFormatEh);
    Invalidate();
    DataChange(this);
}

bool TCustomDBNumberEditEh::GetCurrency()
{
    if (FExplicitNumberValues.Contains(evCurrencyEh))
        return FCurrency;
    TField* field = GetField();
    if (auto* f = dynamic_cast<TFloatField*>(field))
        return f->GetCurrency();
    if (auto* f = dynamic_cast<TBCDField*>(field))
        return f->GetCurrency();
    if (auto* f = dynamic_cast<TFMTBCDField*>(field))
        return f->GetCurrency();
    if (auto* f = dynamic_cast<TAggregateField*>(field))
        return f->GetCurrency();
    return false;
}

void TCustomDBNumberEditEh::SetCurrency(bool Value)
{
    // The flag is tested along with the value: assigning false while the field says true has to be
    // recorded, although FCurrency already is false.
    if (FExplicitNumberValues.Contains(evCurrencyEh) && FCurrency == Value)
        return;
    FCurrency = Value;
    FExplicitNumberValues.Include(evCurrencyEh);
    Invalidate();
    DataChange(this);
}

// The field's limits are only reported here. CheckValue and IsValidChar work on FMinValue and
// FMaxValue, the assigned limits.
Extended TCustomDBNumberEditEh::GetMinValue()
{
    if (FExplicitNumberValues.Contains(evMinValueEh))
        return FMinValue;
    TField* field = GetField();
    if (auto* f = dynamic_cast<TIntegerField*>(field))
        return f->GetMinValue();
    if (auto* f = dynamic_cast<TFloatField*>(field))
        return f->GetMinValue();
    if (auto* f = dynamic_cast<TBCDField*>(field))
        return f->GetMinValue().ToExtended();
    return 0;
}

Extended TCustomDBNumberEditEh::GetMaxValue()
{
    if (FExplicitNumberValues.Contains(evMaxValueEh))
        return FMaxValue;
    TField* field = GetField();
    if (auto* f = dynamic_cast<TIntegerField*>(field))
        return f->GetMaxValue();
    if (auto* f = dynamic_cast<TFloatField*>(field))
        return f->GetMaxValue();
    if (auto* f = dynamic_cast<TBCDField*>(field))
        return f->GetMaxValue().ToExtended();
    return 0;
}

void TCustomDBNumberEditEh::SetMinValue(Extended Value)
{
    if (FExplicitNumberValues.Contains(evMinValueEh) && FMinValue == Value)
        return;
    FMinValue = Value;
    // While the component loads, the limits arrive one at a time, so no update runs against a
    // half-loaded pair.
    if (!GetComponentState().Contains(csLoading) && GetDataLink()->GetDataIndepended())
        UpdateData();
    FExplicitNumberValues.Include(evMinValueEh);
}

void TCustomDBNumberEditEh::SetMaxValue(Extended Value)
{
    if (FExplicitNumberValues.Contains(evMaxValueEh) && FMaxValue == Value)
        return;
    FMaxValue = Value;
    if (!GetComponentState().Contains(csLoading) && GetDataLink()->GetDataIndepended())
        UpdateData();
    FExplicitNumberValues.Include(evMaxValueEh);
}

void TCustomDBNumberEditEh::SetDecimalPlaces(Cardinal Value)
{
    if (FDecimalPlaces == Value)
        return;
    FDecimalPlaces = Value;
    DataChange(this);
    Invalidate();
}

TAlignment TCustomDBNumberEditEh::DefaultAlignment()
{
    // Without a field the edit aligns right, as columns of numbers do; with one the base class
    // decides.
    return GetField() ? TCustomDBEditEh::DefaultAlignment() : taRightJustify;
}

Variant TCustomDBNumberEditEh::GetVariantValue()
{
    return FNumberValue;
}

void TCustomDBNumberEditEh::CreateParams(TCreateParams& Params)
{
    TCustomDBEditEh::CreateParams(Params);
    // The alignment styles are values and not independent bits (left 0, center 1, right 2), so the
    // base's choice has to be cleared before another is put in: center over right would give 3.
    Params.Style &= ~static_cast<DWORD>(ES_LEFT | ES_RIGHT | ES_CENTER);
    TAlignment alignment = GetAlignment();
    // In a right-to-left layout left and right change places, while center stays.
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    Params.Style |= alignment == taCenter        ? ES_CENTER
                    : alignment == taRightJustify ? ES_RIGHT
                                                  : ES_LEFT;
}

// ---- Numbers and texts -----------------------------------------------------------------------

Extended TCustomDBNumberEditEh::CheckValue(Extended X)
{
    // Equal limits, such as the initial 0 and 0, mean no limit. When the minimum is above the
    // maximum, a zero counts as the side left open: with 5 and 0 only the lower bound holds, so 3
    // becomes 5 and 12 stays; with 0 and -5 only the upper bound holds. Two nonzero limits in the
    // wrong order do not clamp.
    if (FMinValue < FMaxValue)
        X = std::clamp(X, FMinValue, FMaxValue);
    else if (FMinValue > FMaxValue) {
        if (FMaxValue == 0)
            X = std::max(X, FMinValue);
        else if (FMinValue == 0)
            X = std::min(X, FMaxValue);
    }
    // Above 37 places the value is clamped but not rounded.
    if (FDecimalPlaces > 37)
        return X;
    // Rounding works on a scaled whole number: with 2 places the scale is 100, and 1.236 becomes
    // 123.6, then 124, then 1.24.
    Extended scale = 1;
    for (Cardinal i = 0; i < FDecimalPlaces; ++i)
        scale *= 10;
    // Past 2^63 no digit is left to round: the rounding would only raise.
    if (!(std::fabs(X * scale) < 9223372036854775808.0L))
        return X;
    return static_cast<Extended>(Round(X * scale)) / scale;
}

String TCustomDBNumberEditEh::FormatDisplayText(Extended X)
{
    // A display format outranks the currency flag, which matters only when the format is empty;
    // plain conversion is the last resort.
    const String format = GetDisplayFormat();
    if (!format.empty())
        return FormatFloat(format, X);
    if (GetCurrency())
        return CurrToStrF(Currency::FromDouble(X), ffCurrency, FormatSettings().CurrencyDecimals);
    return FloatToStr(X);
}

String TCustomDBNumberEditEh::GetDisplayText()
{
    if (VarIsNull(FNumberValue))
        return String();
    return FormatDisplayText(static_cast<Double>(FNumberValue));
}

// The result keeps the locale's decimal separator, which is what StrToFloat and TextToFloat are
// given by the callers. With "," for thousands and "." for decimals, "1,234.5" becomes "1234.5".
String TCustomDBNumberEditEh::TextToValText(const String& Text)
{
    const TFormatSettings& fs = FormatSettings();
    String text = Trim(Text);
    // When both separators are the same character, removing the grouping would remove the decimal
    // point too, so nothing is taken out.
    if (fs.DecimalSeparator != fs.ThousandSeparator)
        text.erase(std::remove(text.begin(), text.end(), fs.ThousandSeparator), text.end());
    // With a blank for thousands and "," for decimals, "1 234.5" has become "1234.5" by now and
    // leaves as "1234,5".
    for (char& c : text)
        if ((c == '.' || c == ',') && c != fs.DecimalSeparator && c != fs.ThousandSeparator)
            c = fs.DecimalSeparator;
    return text;
}

// Judges the text as it would stand after the keystroke, not the character alone, so the same key
// may pass at one caret position and fail at another.
bool TCustomDBNumberEditEh::IsValidChar(Char InputChar)
{
    String text = GetText();
    // Start and length are forced into the text's bounds because replace throws when the start
    // lies past the end.
    const auto start = static_cast<std::size_t>(std::clamp<Integer>(GetSelStart(), 0, text.size()));
    const auto length = std::min(static_cast<std::size_t>(std::max(GetSelLength(), 0)),
                                 text.size() - start);
    text.replace(start, length, String(1, InputChar));
    text = TextToValText(text);
    const char point = FormatSettings().DecimalSeparator;
    const std::size_t at = text.find(point);
    if (at != String::npos) {
        std::size_t end = text.find_first_of("Ee", at);
        if (end == String::npos)
            end = text.size();
        // Counts the characters between the point and the exponent or the end. In "12.345" the
        // point is at 2 and the end at 6, so there are 3 decimals, refused when DecimalPlaces is
        // 2; in "1.25E3" there are 2.
        if (end - at - 1 > FDecimalPlaces)
            return false;
    }
    // Blanks and grouping alone come out as empty text, which stands for Null and not for an
    // error.
    if (text.empty())
        return true;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == point || c == '+' || c == '-' || c == 'E' ||
              c == 'e'))
            return false;
    // A lone sign is no number yet but has to pass, or no signed number could be typed from its
    // start.
    if (text == "+" || text == "-")
        return true;
    Extended value = 0;
    if (!TextToFloat(text.substr(0, 63), value))
        return false;
    // Only the sign is held against the limits while typing. Other values out of range must pass,
    // since with a minimum of 10 the user has to type "1" on the way to "15"; CheckValue clamps
    // the value later.
    return !(FMinValue >= 0 && FMaxValue > 0 && value < 0);
}

// Writes text on behalf of the code. FSettingText makes Change leave FNumberValue alone, because
// the display text may be rounded or carry literals that do not parse.
void TCustomDBNumberEditEh::InternalSetControlText(const String& Text)
{
    FSettingText = true;
    try {
        TCustomDBEditEh::InternalSetText(Text);
    } catch (...) {
        // A flag left raised after a failure would make Change ignore everything typed from then
        // on.
        FSettingText = false;
        throw;
    }
    FSettingText = false;
}

void TCustomDBNumberEditEh::ReformatEditText(const String& Text)
{
    String text = Text;
    if (!text.empty() && text != "-")
        text = TextToValText(text);
    const TFormatSettings& fs = FormatSettings();
    // The editing format only decides here whether to group. Sign, decimals and exponent stay
    // outside the grouped part.
    if (FEditingFormat.find(',') != String::npos) {
        std::size_t begin = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        std::size_t end = text.find_first_of(String(1, fs.DecimalSeparator) + "Ee", begin);
        if (end == String::npos)
            end = text.size();
        String grouped;
        const String digits = text.substr(begin, end - begin);
        // A separator goes in wherever a multiple of three digits is still to come: "1234567" gets
        // one with 6 left and one with 3 left, giving "1,234,567".
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                grouped += fs.ThousandSeparator;
            grouped += digits[i];
        }
        text = text.substr(0, begin) + grouped + text.substr(end);
    }
    const String current = GetText();
    // Text that is already right is not rewritten, which also leaves caret and selection alone.
    if (text == current)
        return;
    const bool keepCaret = GetIsFocused() && !GetComponentState().Contains(csDesigning) &&
                           HandleAllocated();
    // The caret is kept by its distance from the end, because separators come and go to its left.
    // In "1234" with the caret after the 2 the distance is 2, so in "1,234" it lands at 5 - 2 = 3,
    // again after the 2. It has to be measured before the text is replaced.
    const Integer fromEnd = static_cast<Integer>(current.size()) - GetSelStart();
    InternalSetControlText(text);
    if (keepCaret) {
        SetSelStart(std::max<Integer>(0, static_cast<Integer>(text.size()) - fromEnd));
        SetSelLength(0);
    }
}

void TCustomDBNumberEditEh::UpdateValueFromText()
{
    if (ShowsNoNumber()) {
        FNumberValue = Null();
        return;
    }
    const String text = TextToValText(GetText());
    // Text of blanks or separators alone counts as no value, and the leftovers are wiped from the
    // control as well.
    if (text.empty()) {
        FNumberValue = Null();
        InternalSetControlText(String());
    } else if (text == "+" || text == "-") {
        // A sign typed so far counts as zero until digits follow, since StrToFloat could not read
        // it.
        FNumberValue = Variant(0.0);
    } else {
        // Raises when the text does not parse, which WMPaste relies on to detect a bad paste.
        FNumberValue = Variant(static_cast<Double>(CheckValue(StrToFloat(text))));
    }
}

bool TCustomDBNumberEditEh::ShowsNoNumber()
{
    // Without a read error from the field this answers false for any text, so ordinary bad input
    // still raises in UpdateValueFromText instead of quietly turning Null.
    if (FStoredValueError.empty())
        return false;
    if (GetText() == FStoredText)
        return true;
    const String text = TextToValText(GetText());
    Extended value = 0;
    // Once the user has edited the stored text into a number, normal handling resumes. Empty text
    // and a lone sign are left out because UpdateValueFromText has its own answer for them.
    return !text.empty() && text != "+" && text != "-" && !TextToFloat(text, value);
}

void TCustomDBNumberEditEh::Change()
{
    // Both steps are skipped for text written by code and for stored text that reads as no number,
    // yet the base class is told of the change in each case. The rewrite inside ReformatEditText
    // raises FSettingText, so it does not start a second round here.
    if (!FSettingText && !ShowsNoNumber()) {
        ReformatEditText(GetText());
        UpdateValueFromText();
    }
    TCustomDBEditEh::Change();
}

void TCustomDBNumberEditEh::InternalSetValue(const Variant& AValue)
{
    if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
        FNumberValue = Null();
        InternalSetControlText(String());
        return;
    }
    // The value is taken without clamping or rounding, so a field value outside the limits is
    // shown as it is stored.
    FNumberValue = Variant(static_cast<Double>(AValue));
    GetDataLink()->Modified();
    // The editing format is for a focused edit that may be changed; otherwise the display format
    // is shown.
    if (GetIsFocused() && GetDataLink()->GetCanModify())
        ReformatEditText(FormatFloat(FEditingFormat, static_cast<Double>(FNumberValue)));
    else
        InternalSetControlText(GetDisplayText());
}

void TCustomDBNumberEditEh::InternalSetText(const String& AText)
{
    // Unreadable text raises in StrToFloat before value or text has been touched.
    if (AText.empty())
        InternalSetValue(Null());
    else
        InternalSetValue(Variant(static_cast<Double>(StrToFloat(TextToValText(AText)))));
}

void TCustomDBNumberEditEh::DataChanged()
{
    // The editing format has to be settled before InternalSetValue below, which formats with it.
    // Currency without a display format gets grouping and the locale's decimals: with 2 decimals
    // the format is ",#.00".
    const String display = GetDisplayFormat();
    if (!display.empty() || !GetCurrency())
        FEditingFormat = DisplayFormatToEditFormat(display);
    else
        FEditingFormat = ",#." + String(FormatSettings().CurrencyDecimals, '0');
    if (TField* field = GetField()) {
        // Alignment is a window style fixed in CreateParams, so taking over another alignment from
        // the field needs a new window.
        if (!GetExplicitValues().Contains(evAlignmentEh) &&
            field->GetAlignment() != GetAlignment())
            RecreateWnd();
        Variant value;
        try {
            // A field whose stored content is no number raises here. Its text is then shown as it
            // stands, and the kept error makes ShowsNoNumber guard it against being parsed or
            // posted as Null.
            value = field->GetAsVariant();
        } catch (const EDatabaseValueError& E) {
            ShowStoredText(field->GetText(), E.GetMessage());
            UpdateControlReadOnly();
            SetModified(false);
            return;
        }
        FStoredValueError.clear();
        InternalSetValue(value);
    } else {
        FStoredValueError.clear();
        InternalSetValue(GetDataLink()->GetDataIndepended() ? GetDataLink()->GetIndependentValue()
                                                             : Null());
    }
    UpdateControlReadOnly();
    // InternalSetValue reports a modification to the link; a value that was merely loaded is no
    // edit by the user.
    SetModified(false);
}

void TCustomDBNumberEditEh::ShowStoredText(const String& Text, const String& Error)
{
    FStoredText = Text;
    FStoredValueError = Error;
    FNumberValue = Null();
    InternalSetControlText(Text);
}

void TCustomDBNumberEditEh::InternalUpdatePostData()
{
    // Text that is no number is refused, never posted as Null: the stored
    // text with the error its reading raised, anything else as typed.
    if (ShowsNoNumber()) {
        if (GetText() == FStoredText)
            throw EDatabaseValueError(FStoredValueError);
        // Called only for its exception: ShowsNoNumber has found that this text does not parse.
        StrToFloat(TextToValText(GetText()));
    }
    GetDataLink()->SetValue(FNumberValue);
}

// ---- Keys, wheel, button, paste -------------------------------------------------------------

void TCustomDBNumberEditEh::IncrementValue(bool Up)
{
    if (FIncrement == 0 || !EditCanModify())
        return;
    // From an empty edit the first step gives the increment itself, in either direction.
    Extended value = FIncrement;
    if (!VarIsNull(FNumberValue))
        value = static_cast<Double>(FNumberValue) + (Up ? FIncrement : -FIncrement);
    // The step is clamped here because InternalSetValue does not do it: with limits 0 and 10, one
    // step up from 9.5 gives 10.
    InternalSetValue(Variant(static_cast<Double>(CheckValue(value))));
    if (GetIsFocused())
        SelectAll();
}

void TCustomDBNumberEditEh::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomDBEditEh::KeyDown(Key, Shift);
    if ((Key == VK_UP || Key == VK_DOWN) && !GetReadOnly()) {
        IncrementValue(Key == VK_UP);
        // The key is used up, so the arrow does not move the caret as well.
        Key = 0;
    }
}

void TCustomDBNumberEditEh::KeyPress(Char& Key)
{
    // While the calculator is open, Enter takes its result and Escape drops it; neither key gets
    // any further.
    if (FCalculatorVisible && (Key == '\r' || Key == '\x1b')) {
        CloseUp(Key == '\r');
        Key = '\0';
        return;
    }
    const TFormatSettings& fs = FormatSettings();
    // Deleting a thousand separator would achieve nothing, since regrouping puts it back: "1,234"
    // becomes "1234" and then "1,234" with the caret where it was. The caret steps over the
    // separator instead, and the next Backspace deletes a digit.
    if (Key == '\b' && GetSelLength() == 0 && GetSelStart() > 0) {
        const Integer at = GetSelStart();
        if (GetText()[static_cast<std::size_t>(at - 1)] == fs.ThousandSeparator) {
            SetSelStart(at - 1);
            Key = '\0';
            return;
        }
    }
    // Either key gives the locale's decimal separator, so the numeric keypad's point works
    // everywhere and grouping comes only from ReformatEditText.
    if (Key == ',' || Key == '.')
        Key = fs.DecimalSeparator;
    TCustomDBEditEh::KeyPress(Key);
    // Repeated because a key handler run by the base class may have put in another character.
    if (Key == ',' || Key == '.')
        Key = fs.DecimalSeparator;
    // Control characters such as Backspace are not judged as text. The cast keeps characters above
    // 127 from turning negative and passing as control characters.
    if (static_cast<Byte>(Key) >= 32 && !IsValidChar(Key))
        Key = '\0';
    if (Key == '\x1b') {
        Reset();
        Key = '\0';
    }
}

bool TCustomDBNumberEditEh::StepByWheel(TShiftState Shift, bool Up)
{
    const bool shifted = Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
    // Edit comes last in the test, so a wheel turn with a modifier or over a read-only edit does
    // not put the dataset into edit mode.
    if (shifted || GetReadOnly() || !GetDataLink()->Edit())
        return false;
    IncrementValue(Up);
    return true;
}

bool TCustomDBNumberEditEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // The step is made only when the base class has not taken the wheel turn itself.
    return TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos) || StepByWheel(Shift, false);
}

bool TCustomDBNumberEditEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos) || StepByWheel(Shift, true);
}

void TCustomDBNumberEditEh::ButtonDown(bool IsDownButton)
{
    // An up/down button steps the value and does not reach the base class, whose handling is for
    // the other button styles.
    if (GetEditButton()->GetStyle() == ebsUpDownEh) {
        if (!GetReadOnly())
            IncrementValue(!IsDownButton);
        return;
    }
    TCustomDBEditEh::ButtonDown(IsDownButton);
}

// A paste does not go through KeyPress, so it is accepted first and judged afterwards. If the text
// does not parse, the exception ends here and the old text, its value and the focus are put back.
void TCustomDBNumberEditEh::WMPaste(TMessage& Message)
{
    const String old = GetText();
    try {
        STATION_INHERITED_MESSAGE(Message);
        UpdateValueFromText();
    } catch (...) {
        InternalSetControlText(old);
        UpdateValueFromText();
        SelectAll();
        if (CanFocus())
            SetFocus();
    }
}

// ---- The calculator --------------------------------------------------------------------------

TPopupCalculatorEh* TCustomDBNumberEditEh::GetDropDownCalculator()
{
    // Built hidden on the first request and kept for later ones.
    if (!FCalculator) {
        FCalculator = new TPopupCalculatorEh(this);
        FCalculator->SetVisible(false);
        FCalculator->SetParent(this);
        if (HandleAllocated())
            FCalculator->HandleNeeded();
    }
    return FCalculator;
}

void TCustomDBNumberEditEh::DropDown()
{
    TCustomDBEditEh::DropDown();
    if (FCalculatorVisible)
        return;
    if (OnDropDown)
        OnDropDown(this);
    TPopupCalculatorEh* calculator = GetDropDownCalculator();
    IPopupCalculatorEh* popup = calculator;
    // The calculator needs a number to start from, so Null becomes 0.
    popup->SetValue(VarIsNull(FNumberValue) ? Variant(0.0) : FNumberValue);
    popup->SetFlat(GetFlat());
    const TPoint p =
        AlignDropDownWindow(this, calculator, UseRightToLeftAlignment() ? daRight : daLeft);
    // The window is shown without being activated: the focus stays in the edit, and WndProc passes
    // the keys on.
    SetWindowPos(calculator->GetHandle(), HWND_TOP, p.X, p.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    calculator->SetVisible(true);
    FCalculatorVisible = true;
    SetDroppedDown(true);
    if (HandleAllocated()) {
        // Hiding the caret is cumulative in Windows, so this call has to be matched by the one
        // ShowCaret in CloseUp.
        HideCaret(GetHandle());
        SetSelLength(0);
    }
}

void TCustomDBNumberEditEh::CloseUp(bool Accept)
{
    // Focus loss, cancel mode and keys can all lead here for the same closing, so a call with no
    // calculator open must do nothing.
    if (!FCalculatorVisible)
        return;
    // Ends a mouse press still in progress, so that no window keeps the capture while the
    // calculator disappears.
    if (HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    TPopupCalculatorEh* calculator = GetDropDownCalculator();
    SetWindowPos(calculator->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    calculator->SetVisible(false);
    FCalculatorVisible = false;
    if (HandleAllocated())
        ShowCaret(GetHandle());
    SetDroppedDown(false);
    TCustomDBEditEh::CloseUp(Accept);
    // Posted and not sent, so the button hears of the closing only after the current message has
    // been dealt with.
    if (HandleAllocated() && !GetButtonControls().empty())
        PostMessage(GetHandle(), CM_EDITBUTTONCLOSEDEH,
                    static_cast<WPARAM>(GetButtonControls()[0].EditButtonControl->GetTag()), 0);
    if (Accept && !GetReadOnly() && GetDataLink()->Edit()) {
        const Variant value = static_cast<IPopupCalculatorEh*>(calculator)->GetValue();
        // Only a numeric result is taken over; anything else leaves the value as it was.
        switch (VarType(value)) {
        case varSmallint:
        case varInteger:
        case varSingle:
        case varDouble:
        case varCurrency:
            InternalSetValue(value);
            break;
        default:
            break;
        }
        if (GetIsFocused())
            SelectAll();
    }
    // The handler gets Accept as requested, even when no value was taken over.
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

void TCustomDBNumberEditEh::WndProc(TMessage& Message)
{
    if (FCalculatorVisible && FCalculator &&
        (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR || Message.Msg == WM_SYSKEYDOWN)) {
        const auto key = static_cast<Word>(Message.WParam);
        // Backspace, Enter and codes 32 to 126 go to the calculator. Escape is 27 and stays with
        // the edit, where KeyPress closes the calculator without its result.
        if (key == 8 || key == 13 || (key >= 32 && key <= 126)) {
            SendMessage(FCalculator->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
            return;
        }
    }
    TCustomDBEditEh::WndProc(Message);
}

void TCustomDBNumberEditEh::CMWantSpecialKey(TMessage& Message)
{
    if (!DropDownWantsSpecialKey(Message, FCalculatorVisible))
        STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBNumberEditEh::CMMouseWheel(TMessage& Message)
{
    if (!DropDownTakesWheel(FCalculator, FCalculatorVisible, Message))
        STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBNumberEditEh::CMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    // The message names the control that caused it. The calculator, its children and the edit's
    // own children keep it open; the edit itself, another control or none closes it.
    const bool keeps = sender != this && sender &&
                       (sender == FCalculator || ContainsControl(sender) ||
                        (FCalculator && FCalculator->ContainsControl(sender)));
    if (!keeps)
        CloseUp(false);
}

void TCustomDBNumberEditEh::WMKillFocus(TMessage& Message)
{
    const auto next = reinterpret_cast<HWND>(Message.WParam);
    // Focus moving into the calculator is part of using it; a move to any other window closes it
    // and drops the result.
    if (!(FCalculator && FCalculator->HandleAllocated() && next == FCalculator->GetHandle()))
        CloseUp(false);
    STATION_INHERITED_MESSAGE(Message);
}
