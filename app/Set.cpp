/*
 * Runs the settings window, where each channel has a row with upper limit, lower limit, preset and
 * probe type. The first activation after a show loads set.txt into the controls, which then hold
 * the working copy. A set button saves the file and, when the send mode is 1, first puts the row
 * as device counts in the shared write mailbox. Closing saves too and copies the rows to the
 * shared arrays. SaveMode must be set before save_tol_value: 0 spreads channel 1 over all rows, 1
 * saves them as they stand.
 */
#include "app/Set.h"

#include "app/ScreenFit.h"
#include "app/SharedState.h"
#include "app/StoredLines.h"
#include "platform/controls/Application.h"
#include "platform/graphics/Graphics.h"
#include "platform/devices/ConfigDir.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <memory>

TFormSet* FormSet = nullptr;

namespace {

// A float from the settings as a 32-bit float, limited to its range.
Single SetToSingle(Extended value)
{
    // NaN is passed on as it is: fmin and fmax drop a NaN operand, which would turn it into
    // FLT_MAX.
    if (std::isnan(value))
        return static_cast<Single>(value);
    // Limited before the cast, since converting a value outside the float range is undefined. 1e50
    // becomes FLT_MAX.
    return static_cast<Single>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, value)));
}

// A combo index from a type or send-mode line: truncated toward zero within
// the range of an integer.
Integer SetTruncToInteger(Extended value)
{
    if (std::isnan(value))
        return -1;
    const Extended t = std::trunc(value);
    // Both ends are tested before the cast, which is undefined for values an integer cannot hold.
    if (t <= -2147483648.0L)
        return INT32_MIN;
    if (t >= 2147483647.0L)
        return INT32_MAX;
    return static_cast<Integer>(t);
}

// "[blanks][sign]digits[.digits][e[sign]digits][blanks]" taken apart: the
// digits without the point and the power of ten that scales them.
struct TSetDecimal {
    // "-0.250" gives Negative true, Digits "250" and Exponent -3.
    bool Negative = false;
    String Digits;      // leading zeros removed
    Integer Exponent = 0; // value = Digits * 10^Exponent
};

// Appends to Digits and counts Exponent down, so the caller must pass a fresh decimal. After a
// false return it may be half filled and must not be used.
bool SetParseDecimal(const String& text, TSetDecimal& decimal)
{
    std::size_t i = 0, end = text.size();
    while (i < end && text[i] == ' ')
        ++i;
    while (end > i && text[end - 1] == ' ')
        --end;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        decimal.Negative = text[i++] == '-';
    bool anyDigit = false;
    for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i, anyDigit = true)
        decimal.Digits += text[i];
    if (i < end && text[i] == FormatSettings().DecimalSeparator) {
        for (++i; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            decimal.Digits += text[i];
            --decimal.Exponent;
            anyDigit = true;
        }
    }
    // With a point as separator, ".5" and "5." pass, while a lone sign or point does not.
    if (!anyDigit)
        return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        Integer power = 0;
        bool anyPower = false;
        // The cap keeps a long exponent from overflowing: the largest step is 100000 * 10 + 9.
        for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i, anyPower = true)
            power = std::min(power * 10 + (text[i] - '0'), 100000);
        if (!anyPower)
            return false;
        // "1.25e3" has Exponent -2 from its fraction and ends at 1, so 125 * 10 = 1250.
        decimal.Exponent += negative ? -power : power;
    }
    // Zero in any spelling leaves Digits empty. MmToCounts relies on this and on there being no
    // leading zeros.
    const std::size_t first = decimal.Digits.find_first_not_of('0');
    decimal.Digits = first == String::npos ? String() : decimal.Digits.substr(first);
    return i == end;
}

[[noreturn]] void SetRangeError(const String& text, Integer probeType)
{
    const Integer decimals = CountDecimals(probeType);
    // With three decimals the limit of 16777215 counts is shown as 16777.215.
    const String limit = FloatToStrF(DeviceValueMaxMagnitude / std::pow(10.0L, decimals),
                                     ffFixed, 15, decimals);
    throw EConvertError(Format("'%s' is out of range: the device takes -%s to %s mm",
                               {text, limit, limit}));
}

} // namespace

// Turns millimetres into counts by moving the decimal point in the text, so binary rounding cannot
// cost a count: with three decimals "1.001" gives exactly 1001, where a product a hair below it
// would truncate to 1000. Throws EConvertError for a number beyond what the device takes.
Integer MmToCounts(const String& text, Integer probeType)
{
    const Extended value = StrToFloat(text); // its conversion error first
    const Integer decimals = CountDecimals(probeType);
    TSetDecimal decimal;
    if (!SetParseDecimal(text, decimal)) {
        // A form StrToFloat takes and the decimal reader does not: the value.
        const Extended counts = value * std::pow(10.0L, decimals);
        // Written as a negated comparison so that NaN is refused too.
        if (!(std::fabs(counts) <= DeviceValueMaxMagnitude))
            SetRangeError(text, probeType);
        return static_cast<Integer>(std::trunc(counts));
    }
    // counts = Digits * 10^(Exponent + decimals), fraction dropped.
    const Integer shift = decimal.Exponent + decimals;
    String whole = decimal.Digits;
    bool fraction = false;
    if (shift >= 0) {
        // Zero stays empty whatever its exponent. For other digits, 100 zeros are already past the
        // eight digits allowed below, so the cap changes no result.
        if (!whole.empty())
            whole.append(static_cast<std::size_t>(std::min(shift, 100)), '0');
    } else {
        // "1.2345" with three decimals has shift -1: "5" is dropped and "1234" stays. A cut as
        // long as the digits leaves an empty string, which counts as 0.
        const std::size_t cut = static_cast<std::size_t>(-static_cast<Int64>(shift));
        const String dropped = cut >= whole.size() ? whole : whole.substr(whole.size() - cut);
        fraction = dropped.find_first_not_of('0') != String::npos;
        whole = cut >= whole.size() ? String() : whole.substr(0, whole.size() - cut);
    }
    Int64 magnitude = 0;
    // The limit 16777215 has eight digits and leading zeros are gone, so a longer number is over
    // it.
    if (whole.size() > 8)
        SetRangeError(text, probeType);
    for (const char digit : whole)
        magnitude = magnitude * 10 + (digit - '0');
    // With three decimals "16777.2155" leaves 16777215 and a dropped 5, so it is refused;
    // "16777.2150" passes.
    if (magnitude > DeviceValueMaxMagnitude || (magnitude == DeviceValueMaxMagnitude && fraction))
        SetRangeError(text, probeType);
    return static_cast<Integer>(decimal.Negative ? -magnitude : magnitude);
}

String SettingsFilePath()
{
    return ExtractFilePath(Application->GetExeName()) + "set.txt";
}

TFormSet::TFormSet(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
    const auto find = [this](const String& name) {
        TComponent* component = FindComponent(name);
        // A missing control stops the construction here and is named, instead of ending as a null
        // pointer in the arrays.
        if (!component)
            throw EComponentError(Format("The form description has no %s", {name}));
        return component;
    };
    for (Integer k = 1; k <= SetChannelCount; ++k) {
        Edit[k] = dynamic_cast<TEdit*>(find("Edit" + IntToStr(k)));
        EditL[k] = dynamic_cast<TEdit*>(find("EditL" + IntToStr(k)));
        EditP[k] = dynamic_cast<TEdit*>(find("EditP" + IntToStr(k)));
        ComboBox[k] = dynamic_cast<TComboBox*>(find("ComboBox" + IntToStr(k)));
        // Button1 serves all channels at once, so channel k has button k + 1.
        Button[k + 1] = dynamic_cast<TButton*>(find("Button" + IntToStr(k + 1)));
    }
    Edit[61] = Edit61;
    ComboBox[61] = ComboBox61;
    Button[1] = Button1;
    HoldInScrollBox();
}

// The window is 927 x 624 inside: on a screen smaller than that (800 x 600)
// the platform shrinks it to the work area, and the box's bars reach the
// channels beyond. The box scrolls over the designed client area, not over
// GroupBox1, which is a pixel wider and higher and was always cut there.
void TFormSet::HoldInScrollBox()
{
    const Integer width = GetClientWidth();
    const Integer height = GetClientHeight();
    // The leading :: picks the free function from ScreenFit; without it the name would mean this
    // method.
    ScrollBox1 = ::HoldInScrollBox(this, {GroupBox1});
    // Turned off so that the designed size set below decides the scroll range, not the extent of
    // GroupBox1.
    ScrollBox1->SetAutoScroll(false);
    ScrollBox1->GetHorzScrollBar()->SetRange(width);
    ScrollBox1->GetVertScrollBar()->SetRange(height);
}

// Tab brings a control scrolled out of view into it.
bool TFormSet::SetFocusedControl(TWinControl* Control)
{
    const bool focused = TForm::SetFocusedControl(Control);
    ScrollFocusedIntoView(ScrollBox1, Control);
    return focused;
}

void TFormSet::Publish(TPublisher<TFormSet>& p)
{
    STATION_FIELD(p, GroupBox1);
    STATION_FIELD(p, PageControl1);
    STATION_FIELD(p, TabSheet1);
    STATION_FIELD(p, TabSheet2);
    STATION_FIELD(p, Label5);
    STATION_FIELD(p, Label6);
    STATION_FIELD(p, Label7);
    STATION_FIELD(p, Label8);
    STATION_FIELD(p, Label9);
    STATION_FIELD(p, Label22);
    STATION_FIELD(p, Label23);
    STATION_FIELD(p, Label40);
    STATION_FIELD(p, Label41);
    STATION_FIELD(p, Label42);
    STATION_FIELD(p, Label43);
    STATION_FIELD(p, Label56);
    STATION_FIELD(p, Label57);
    STATION_FIELD(p, Label58);
    STATION_FIELD(p, Label59);
    STATION_FIELD(p, Label76);
    STATION_FIELD(p, Label77);
    STATION_FIELD(p, Label78);
    STATION_FIELD(p, Label79);
    STATION_FIELD(p, Edit61);
    STATION_FIELD(p, ComboBox61);
    STATION_FIELD(p, Button1);
    STATION_METHOD(p, FormShow);
    STATION_METHOD(p, FormActivate);
    STATION_METHOD(p, FormClose);
    STATION_METHOD(p, Button1Click);
    STATION_METHOD(p, Button2Click);
    STATION_METHOD(p, Button3Click);
    STATION_METHOD(p, Button4Click);
    STATION_METHOD(p, Button5Click);
    STATION_METHOD(p, Button6Click);
    STATION_METHOD(p, Button7Click);
    STATION_METHOD(p, Button8Click);
    STATION_METHOD(p, Button9Click);
    STATION_METHOD(p, Button10Click);
    STATION_METHOD(p, Button11Click);
    STATION_METHOD(p, Button12Click);
    STATION_METHOD(p, Button13Click);
    STATION_METHOD(p, Button14Click);
    STATION_METHOD(p, Button15Click);
    STATION_METHOD(p, Button16Click);
    STATION_METHOD(p, Button17Click);
    STATION_METHOD(p, Button18Click);
    STATION_METHOD(p, Button19Click);
    STATION_METHOD(p, Button20Click);
    STATION_METHOD(p, Button21Click);
    STATION_METHOD(p, Button22Click);
    STATION_METHOD(p, Button23Click);
    STATION_METHOD(p, Button24Click);
    STATION_METHOD(p, Button25Click);
    STATION_METHOD(p, Button26Click);
    STATION_METHOD(p, Button27Click);
    STATION_METHOD(p, Button28Click);
    STATION_METHOD(p, Button29Click);
    STATION_METHOD(p, Button30Click);
    STATION_METHOD(p, Button31Click);
    STATION_METHOD(p, Button32Click);
    STATION_METHOD(p, Button33Click);
    STATION_METHOD(p, Button34Click);
    STATION_METHOD(p, Button35Click);
    STATION_METHOD(p, Button36Click);
    STATION_METHOD(p, Button37Click);
    STATION_METHOD(p, Button38Click);
    STATION_METHOD(p, Button39Click);
    STATION_METHOD(p, Button40Click);
    STATION_METHOD(p, Button41Click);
    STATION_METHOD(p, Button42Click);
    STATION_METHOD(p, Button43Click);
    STATION_METHOD(p, Button44Click);
    STATION_METHOD(p, Button45Click);
    STATION_METHOD(p, Button46Click);
    STATION_METHOD(p, Button47Click);
    STATION_METHOD(p, Button48Click);
    STATION_METHOD(p, Button49Click);
    STATION_METHOD(p, Button50Click);
    STATION_METHOD(p, Button51Click);
    STATION_METHOD(p, Button52Click);
    STATION_METHOD(p, Button53Click);
    STATION_METHOD(p, Button54Click);
    STATION_METHOD(p, Button55Click);
    STATION_METHOD(p, Button56Click);
    STATION_METHOD(p, Button57Click);
    STATION_METHOD(p, Button58Click);
    STATION_METHOD(p, Button59Click);
    STATION_METHOD(p, Button60Click);
    STATION_METHOD(p, Button61Click);
}

// ---- Opening and closing -------------------------------------------------------------

void TFormSet::SetCaptions()
{
    if (LanguageFlag != 0 && LanguageFlag != 1)
        return;
    const bool chinese = LanguageFlag == 0;
    const auto caption = [chinese](TControl* control, const char* zh, const char* en) {
        control->SetText(chinese ? zh : en);
    };
    caption(this, "上下限参数设置", "Upper and lower limit parameter setting");
    caption(GroupBox1, "上下限设置", "Upper and lower limit parameter setting");
    for (TLabel* label : {Label7, Label8, Label9, Label40})
        caption(label, "预设值", "Preset");
    for (TLabel* label : {Label5, Label22, Label56, Label58})
        caption(label, "上限值", "Upper");
    for (TLabel* label : {Label6, Label23, Label57, Label59})
        caption(label, "下限值", "Lower");
    for (TLabel* label : {Label41, Label42, Label43, Label76})
        caption(label, "类型", "Type");
    caption(Label77, "发送设置协议:", "send Set Cmd:");
    caption(Label78, "读取数据间隔时间:", "read data time:");
    caption(Button1, "全部通道与通道1一致", "All channels are consistent with the first channel");
    Button1->GetFont()->SetSize(chinese ? 14 : 8);
    for (Integer k = 2; k <= SetChannelCount + 1; ++k)
        caption(Button[k], "设置", "set");
}

void TFormSet::FormShow(TObject*)
{
    SetCaptions();
    // Loading itself waits for FormActivate. Clearing FLoadFailed lets this opening write the file
    // again.
    FLoadPending = true;
    FLoadFailed = false;
}

void TFormSet::FormActivate(TObject*)
{
    // Once per opening: a message box over the window activates it again,
    // and a reload then would put the file back over unsaved edits.
    if (!FLoadPending)
        return;
    // Cleared before the load, so a load that throws is not repeated when the window is activated
    // again after an error message.
    FLoadPending = false;
    LoadSettingsFile();
    SendMode = ComboBox61->GetItemIndex();
}

void TFormSet::LoadSettingsFile()
{
    try {
        TStoredLines lines;
        // When Load returns false the controls keep their contents and FLoadFailed stays false, so
        // a later save may still write the file.
        if (!lines.Load(SettingsFilePath()))
            return;
        Integer line = 0;
        for (Integer k = 1; k <= SetChannelCount; ++k)
            Edit[k]->SetText(lines.Get(line++));
        for (Integer k = 1; k <= SetChannelCount; ++k)
            EditL[k]->SetText(lines.Get(line++));
        for (Integer k = 1; k <= SetChannelCount; ++k)
            EditP[k]->SetText(lines.Get(line++));
        for (Integer k = 1; k <= SetChannelCount; ++k)
            ShowType(k, SetTruncToInteger(lines.Number(line++)));
        ComboBox61->SetItemIndex(SetTruncToInteger(lines.Number(line++)));
        Edit61->SetText(lines.Get(line));
    } catch (...) {
        // The controls hold part of the file now, or none of a file that is
        // there: saving them this opening would lose it.
        FLoadFailed = true;
        throw;
    }
}

// ---- Probe types ---------------------------------------------------------------------------

void TFormSet::ShowType(Integer k, Integer type)
{
    TComboBox* box = ComboBox[k];
    // Kept even when the list has no item for it: type 5 appears as the text of item 1 with no
    // item chosen, and AppliedType still returns 5.
    FBoxType[k] = type;
    if (type == 0 || type == 1) {
        box->SetItemIndex(type);
        return;
    }
    box->SetItemIndex(-1);
    box->SetText(box->GetItems()->Get(1));
}

// Returns the type in force for channel k. It also brings FBoxType and the box into line, so a
// call can change what the window shows.
Integer TFormSet::AppliedType(Integer k)
{
    TComboBox* box = ComboBox[k];
    const Integer index = box->GetItemIndex();
    if (index >= 0)
        return FBoxType[k] = index;
    // No item chosen: the box untouched, or its text typed over.
    const Integer named = box->GetItems()->IndexOf(box->GetText());
    // The item whose text ShowType displays for the stored type. Finding that text again means no
    // change; another item's name counts as a choice, and unknown text is replaced by the stored
    // type's display.
    const Integer shownIndex = FBoxType[k] == 0 ? 0 : 1;
    if (named >= 0 && named != shownIndex)
        ShowType(k, named);
    else if (named < 0)
        ShowType(k, FBoxType[k]);
    return FBoxType[k];
}

void TFormSet::FormClose(TObject*, TCloseAction&)
{
    // Text that is no number throws here, before any shared value changes.
    const Extended interval = StrToFloat(Edit61->GetText());
    if (interval > 0.0) {
        ReadInterval = SetToSingle(interval);
    } else {
        // Taken for zero and negative intervals. The edit is corrected as well, because
        // save_tol_value writes its text to the file.
        ReadInterval = 100.0f;
        Edit61->SetText("100");
    }
    SaveMode = 1;
    // Runs before the arrays are filled: it converts the numbers of all rows first, so a bad one
    // throws before any limit is copied.
    save_tol_value();
    SendMode = ComboBox61->GetItemIndex();
    for (Integer k = 1; k <= SetChannelCount; ++k)
        UpperLimit[k - 1] = SetToSingle(StrToFloat(Edit[k]->GetText()));
    for (Integer k = 1; k <= SetChannelCount; ++k)
        LowerLimit[k - 1] = SetToSingle(StrToFloat(EditL[k]->GetText()));
    for (Integer k = 1; k <= SetChannelCount; ++k)
        PresetValue[k - 1] = SetToSingle(StrToFloat(EditP[k]->GetText()));
    for (Integer k = 1; k <= SetChannelCount; ++k)
        ProbeType[k - 1] = AppliedType(k);
}

// ---- The settings file -------------------------------------------------------------------

void TFormSet::save_tol_value()
{
    // Every number line must read back at the next start-up.
    const Integer channels = SaveMode == 0 ? 1 : SetChannelCount;
    // The results are dropped; the calls are there to throw on bad text. With SaveMode 0 checking
    // row 1 is enough, as the file repeats that row.
    for (Integer k = 1; k <= channels; ++k)
        for (TEdit* edit : {Edit[k], EditL[k], EditP[k]})
            StrToFloat(edit->GetText());
    StrToFloat(Edit61->GetText());

    String text;
    const auto add = [&text](const String& line) { text += line + "\r\n"; };
    const auto channel = [this](Integer k) { return SaveMode == 0 ? 1 : k; };
    for (Integer k = 1; k <= SetChannelCount; ++k)
        add(Edit[channel(k)]->GetText());
    for (Integer k = 1; k <= SetChannelCount; ++k)
        add(EditL[channel(k)]->GetText());
    for (Integer k = 1; k <= SetChannelCount; ++k)
        add(EditP[channel(k)]->GetText());
    for (Integer k = 1; k <= SetChannelCount; ++k)
        add(FloatToStr(AppliedType(channel(k))));
    add(FloatToStr(ComboBox61->GetItemIndex()));
    add(Edit61->GetText());

    // The window now follows the file text. This comes before the FLoadFailed test, so the rows
    // change on screen even when nothing is written.
    if (SaveMode == 0) {
        const Integer type = AppliedType(1);
        for (Integer k = 2; k <= SetChannelCount; ++k) {
            Edit[k]->SetText(Edit[1]->GetText());
            EditP[k]->SetText(EditP[1]->GetText());
            EditL[k]->SetText(EditL[1]->GetText());
            ShowType(k, type);
        }
    }
    if (FLoadFailed)
        return;
    const String path = SettingsFilePath();
    if (String reason; !WriteFileAtomically(path, text, reason))
        throw EFCreateError(WriteRefusalText(path, reason, LanguageFlag == 1));
}

// ---- Set buttons -------------------------------------------------------------------------

void TFormSet::QueueLimits(Integer k, Word Register)
{
    // All three convert before the mailbox takes any of them.
    const Integer type = AppliedType(k);
    // With three decimals "-0.5" gives -500 counts, encoded as 0x010001F4.
    const DeviceValue preset = EncodeDeviceValue(MmToCounts(EditP[k]->GetText(), type));
    const DeviceValue upper = EncodeDeviceValue(MmToCounts(Edit[k]->GetText(), type));
    const DeviceValue lower = EncodeDeviceValue(MmToCounts(EditL[k]->GetText(), type));
    WriteMultipleRegister = Register;
    WriteMultipleValues = {preset, upper, lower};
    // Set last, once the register and values are in place. ParseReply clears it when a function-16
    // reply arrives.
    WriteMultiplePending = true;
}

// With send mode 1, a row that does not convert throws in QueueLimits, and nothing is queued or
// saved. The shared limit arrays are not touched here but at FormClose; the channel's probe type
// changes at once.
void TFormSet::ChannelSetClick(Integer k)
{
    ProbeType[k - 1] = AppliedType(k);
    SendMode = ComboBox61->GetItemIndex();
    if (SendMode == 1)
        QueueLimits(k, LimitBlockRegister(k));
    SaveMode = 1;
    save_tol_value();
}

// Gives all channels the settings of channel 1. The device gets them as one block at
// RegLimitBlockAll, so a single mailbox entry is enough for all channels.
void TFormSet::Button1Click(TObject*)
{
    const Integer type = AppliedType(1);
    for (Integer k = 0; k < SetChannelCount; ++k)
        ProbeType[k] = type;
    SendMode = ComboBox61->GetItemIndex();
    if (SendMode == 1)
        QueueLimits(1, RegLimitBlockAll);
    SaveMode = 0;
    save_tol_value();
}
