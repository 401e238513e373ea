// The calculator: its layout read and scaled as a form's, the keys and the
// arithmetic, and the drop-down that closes its owner.
//
// Index
//   1. TCalculatorEh: construction, layout, streaming and scaling
//   2. TCalculatorEh: display, keys and arithmetic
//   3. TPopupCalculatorEh

#include "grid/CalculatorEh.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <array>
#include <cmath>

namespace {

// These captions are also state: GetEnterCanClose compares the button's caption with this text to
// decide whether "=" closes the drop-down.
constexpr const char* CalcOkCaption = "Ok";
constexpr const char* CalcEqualCaption = "=";
constexpr const char* CalcErrorText = "Error";

// The key each button sends, by its Tag.
constexpr std::array<Char, 24> CalcKeyTable = {
    '\0', '7', '8', '9', '/', 'S', 'C', '4', '5', '6', '*', '%',
    'A',  '1', '2', '3', '-', 'R', '\b', '0', 'I', '.', '+', '='};

// Ctrl with a letter arrives as that letter's place in the alphabet: C is the 3rd, V the 22nd.
constexpr Char CalcCtrlC = 3;
constexpr Char CalcCtrlV = 22;
constexpr Char CalcEnter = 13;
constexpr Char CalcEscape = 27;

// "=", "%" and Enter also end up in FOperator but are no operators here: after them nothing waits
// for a second number.
bool IsCalcOperator(Char Op)
{
    return Op == '*' || Op == '+' || Op == '-' || Op == '/';
}

// Every button of the calculator (the buttons are its direct children).
template <class F> void ForEachCalcButton(TWinControl* Calculator, F Action)
{
    for (Integer i = 0; i < Calculator->GetControlCount(); ++i)
        if (auto* button = dynamic_cast<TSpeedButtonEh*>(Calculator->GetControls(i)))
            Action(button);
}

} // namespace

// ---- 1. TCalculatorEh: construction, layout, streaming and scaling --------------------------

STATION_MESSAGE_MAP_BEGIN(TCalculatorEh)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE_MAP_END

TCalculatorEh::TCalculatorEh(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Set before the layout is read: while loading, SetPixelsPerInch refuses a value as long as
    // this one is 0.
    FScaling.PixelsPerInch = Screen->GetPixelsPerInch();
    if (!InitInheritedComponent(this, TCustomControl::StaticClass()))
        throw EResNotFound(Format(SResNotFound, {String("TCALCULATOREH")}));
    ForEachCalcButton(this, [](TSpeedButtonEh* button) {
        button->SetStyle(ebsGlyphEh);
        button->SetActive(true);
    });
    // Comes after the layout, because CanAutoSize answers with the client size that the layout
    // brings.
    SetAutoSize(true);
}

// The streaming system matches a layout's entries by these names, so a renamed field or method
// needs the same change in the layout. Default tells which value need not be written; it does not
// set the property.
void TCalculatorEh::Publish(TPublisher<TCalculatorEh>& p)
{
    STATION_FIELD(p, Panel1);
    STATION_FIELD(p, SpeedButton1);
    STATION_FIELD(p, SpeedButton2);
    STATION_FIELD(p, SpeedButton3);
    STATION_FIELD(p, SpeedButton4);
    STATION_FIELD(p, SpeedButton5);
    STATION_FIELD(p, SpeedButton6);
    STATION_FIELD(p, SpeedButton7);
    STATION_FIELD(p, SpeedButton8);
    STATION_FIELD(p, SpeedButton9);
    STATION_FIELD(p, SpeedButton10);
    STATION_FIELD(p, SpeedButton11);
    STATION_FIELD(p, SpeedButton12);
    STATION_FIELD(p, SpeedButton13);
    STATION_FIELD(p, SpeedButton14);
    STATION_FIELD(p, SpeedButton15);
    STATION_FIELD(p, SpeedButton16);
    STATION_FIELD(p, SpeedButton18);
    STATION_FIELD(p, SpeedButton19);
    STATION_FIELD(p, SpeedButton20);
    STATION_FIELD(p, SpeedButton22);
    STATION_FIELD(p, SpeedButton23);
    STATION_FIELD(p, SpeedButton24);
    STATION_FIELD(p, spEqual);
    STATION_FIELD(p, TextBox);
    STATION_METHOD(p, SpeedButtonClick);
    STATION_PROPERTY(p, BorderStyle).Default(bsNone);
    STATION_PROPERTY(p, ClientHeight);
    STATION_PROPERTY(p, ClientWidth);
    STATION_PROPERTY(p, OldCreateOrder).Default(false);
    STATION_PROPERTY(p, PixelsPerInch);
}

// The layout names the calculator "CalculatorEh"; a second calculator of
// the same owner takes that name with a number, as a second form does, so
// that it can be made at all.
void TCalculatorEh::SetName(const String& Value)
{
    String name = Value;
    TComponent* owner = GetOwner();
    // Only names read from a layout are changed. With "CalculatorEh" taken, the loop tries
    // "CalculatorEh_1", then "CalculatorEh_2"; finding this component itself under the name counts
    // as free.
    if (owner && !name.empty() && GetComponentState().Contains(csReading)) {
        for (Integer i = 1;; ++i) {
            TComponent* other = owner->FindComponent(name);
            if (!other || other == this)
                break;
            name = Value + "_" + IntToStr(i);
        }
    }
    TCustomControl::SetName(name);
}

void TCalculatorEh::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is part of the window's creation styles, so the window is made anew, and its
    // outer size follows the new border.
    RecreateWnd();
    AdjustSize();
}

void TCalculatorEh::SetClientHeight(Integer Value)
{
    // The value is kept here because CanAutoSize works the outer height out from it. During
    // reading it is only marked for scaling, which ReadState takes care of.
    FScaling.ClientHeight = Value;
    if (FControlState.Contains(csReadingState))
        FScaling.ScaleHeight = true;
    else
        AdjustSize();
}

void TCalculatorEh::SetClientWidth(Integer Value)
{
    FScaling.ClientWidth = Value;
    if (FControlState.Contains(csReadingState))
        FScaling.ScaleWidth = true;
    else
        AdjustSize();
}

Integer TCalculatorEh::GetPixelsPerInch() const
{
    // A stored 0 means that the screen's value applies.
    return FScaling.PixelsPerInch != 0 ? FScaling.PixelsPerInch : Screen->GetPixelsPerInch();
}

void TCalculatorEh::SetPixelsPerInch(Integer Value)
{
    const bool loading = GetComponentState().Contains(csLoading);
    // Negative values and 1 to 35 are ignored. Setting the value already in effect changes nothing
    // either: with 0 stored on a screen of 96, setting 96 leaves the 0.
    if (Value != GetPixelsPerInch() && (Value == 0 || Value > 35) &&
        (!loading || FScaling.PixelsPerInch != 0))
        FScaling.PixelsPerInch = Value;
}

// PixelsPerInch is read through the published property; TextHeight only
// through here, and never written.
void TCalculatorEh::DefineProperties(TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
    Filer->DefineProperty(
        "TextHeight", [this](TReader* Reader) { FScaling.TextHeight = Reader->ReadInteger(); }, nullptr,
        false);
}

void TCalculatorEh::CMFontChanged(TMessage& Message)
{
    // A font that arrives with the layout is marked for scaling; the message is passed on in both
    // cases.
    if (FControlState.Contains(csReadingState))
        FScaling.ScaleFont = true;
    STATION_INHERITED_MESSAGE(Message);
}

// The layout was made at PixelsPerInch with a font whose "0" was TextHeight
// high; children and client size follow the font's height here.
void TCalculatorEh::ReadState(TReader* Reader)
{
    ReadScaledDescription(
        this, FScaling, [&] { TCustomControl::ReadState(Reader); },
        [this](Integer M, Integer D) { ScaleControls(M, D); });
}

void TCalculatorEh::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

// Lets the system grow an empty rectangle by the frame that CreateParams asks for, so no window is
// needed. A border of one pixel on each side gives 2.
Integer TCalculatorEh::GetBorderSize()
{
    TCreateParams params;
    CreateParams(params);
    RECT r = Rect(0, 0, 0, 0);
    AdjustWindowRectEx(&r, params.Style, FALSE, params.ExStyle);
    return r.Bottom - r.Top;
}

// The proposed size is ignored: the outer size follows from the stored client size plus the
// border.
bool TCalculatorEh::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    NewWidth = GetBorderSize() + FScaling.ClientWidth;
    NewHeight = GetBorderSize() + FScaling.ClientHeight;
    return true;
}

// ---- 2. TCalculatorEh: display, keys and arithmetic ------------------------------------------

String TCalculatorEh::GetDisplayText() const
{
    return TextBox ? TextBox->GetCaption() : String("0");
}

void TCalculatorEh::SetDisplayText(const String& Value)
{
    if (TextBox)
        TextBox->SetCaption(Value);
}

Double TCalculatorEh::GetDisplayValue() const
{
    // The display then holds the word "Error", which StrToFloat would reject with an exception.
    if (FStatus == csErrorEh)
        return 0;
    return static_cast<Double>(StrToFloat(Trim(GetDisplayText())));
}

// A result beyond the double range is an arithmetic error like a division
// by zero: shown as such, it never reaches the owner as infinity.
void TCalculatorEh::SetDisplayValue(Double Value)
{
    if (!std::isfinite(Value)) {
        Error();
        return;
    }
    // The display keeps 15 significant digits, and later steps calculate from what it shows.
    SetDisplayText(FloatToStrF(Value, ffGeneral, 15, 0));
}

// Leaves FStatus alone, so after stepping a finished result the next digit still starts a new
// number.
void TCalculatorEh::StepDisplayValue(Double Delta)
{
    SetDisplayValue(GetDisplayValue() + Delta);
}

// With "=" as the operator nothing is pending. The button is updated last because its caption
// depends on both the status and the operator.
void TCalculatorEh::Clear()
{
    FStatus = csFirstEh;
    SetDisplayValue(0);
    FOperator = '=';
    FOperand = 0;
    UpdateEqualButton();
}

// Called before a key edits the display. The first such key after a result or an operator replaces
// the shown number; the "0" put here lets a separator give "0." and is dropped by a digit.
void TCalculatorEh::CheckFirst()
{
    if (FStatus != csFirstEh)
        return;
    FStatus = csValidEh;
    SetDisplayText("0");
}

void TCalculatorEh::Error()
{
    // From here on ProcessKey ignores every key but "C".
    FStatus = csErrorEh;
    SetDisplayText(CalcErrorText);
}

void TCalculatorEh::DoCopy()
{
    Clipboard()->SetAsText(GetDisplayText());
}

void TCalculatorEh::Paste()
{
    TClipboard* clipboard = Clipboard();
    if (!clipboard->HasFormat(CF_TEXT))
        return;
    const String text = Trim(clipboard->GetAsText());
    const Extended value = StrToFloat(text);
    // An Extended can be wider than a Double, so a number may convert and still be infinite here.
    // The display is written last, so a failed conversion leaves it as it was.
    if (!std::isfinite(static_cast<Double>(value)))
        throw EConvertError(Format(SInvalidFloat, {text}));
    SetDisplayValue(static_cast<Double>(value));
}

// "=" tells that Enter computes a pending operation with the number typed
// since; "Ok" that Enter has nothing left to compute.
void TCalculatorEh::UpdateEqualButton()
{
    if (!spEqual)
        return;
    // For 5 + 3 = after a clear, the caption is "Ok" after 5, "Ok" after "+", "=" once 3 is typed
    // and "Ok" again after the result.
    const bool pending = FStatus == csValidEh && IsCalcOperator(FOperator);
    spEqual->SetCaption(pending ? CalcEqualCaption : CalcOkCaption);
}

void TCalculatorEh::SpeedButtonClick(TObject* Sender)
{
    auto* component = dynamic_cast<TComponent*>(Sender);
    if (!component)
        return;
    const auto tag = component->GetTag();
    // The tag is an index into the table: 1 sends "7" and 23 sends "=". A tag of 0 sends the null
    // character, which does nothing, and a tag outside the table is ignored.
    if (tag >= 0 && static_cast<std::size_t>(tag) < CalcKeyTable.size())
        ProcessKey(CalcKeyTable[static_cast<std::size_t>(tag)]);
}

void TCalculatorEh::KeyPress(Char& Key)
{
    // Key is passed by reference, so whatever the inherited handling leaves in it is what gets
    // processed.
    TCustomControl::KeyPress(Key);
    ProcessKey(Key);
}

void TCalculatorEh::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // Delete produces no character and would not reach KeyPress, so it is turned into "C" here.
    if (Key == VK_DELETE)
        ProcessKey('C');
}

bool TCalculatorEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // Steps only when the inherited handling did not use the wheel and no error is shown. The
    // wheel is reported as handled in each case.
    if (!TCustomControl::DoMouseWheelDown(Shift, MousePos) && FStatus != csErrorEh)
        StepDisplayValue(-1);
    return true;
}

bool TCalculatorEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!TCustomControl::DoMouseWheelUp(Shift, MousePos) && FStatus != csErrorEh)
        StepDisplayValue(1);
    return true;
}

void TCalculatorEh::ProcessKey(Char Key)
{
    if (Key >= 'a' && Key <= 'z')
        Key = static_cast<Char>(Key - 'a' + 'A');
    if (FStatus == csErrorEh && Key != 'C')
        return;
    const Char separator = FormatSettings().DecimalSeparator;
    // Point and comma both stand for the separator in the format settings, so either key works in
    // any locale. A second one in the same number is ignored.
    if (Key == separator || Key == ',' || Key == '.') {
        CheckFirst();
        const String text = GetDisplayText();
        if (text.find(separator) == String::npos)
            SetDisplayText(text + separator);
        return;
    }
    if (Key >= '0' && Key <= '9') {
        CheckFirst();
        String text = GetDisplayText();
        // Drops the leading zero: "0" and then "7" gives "7". A typed "0" is put back by the
        // append below.
        if (text == "0")
            text.clear();
        if (text.find('E') == String::npos) {
            // 15 characters, separator included, and one more when a minus sign takes up a place.
            // Digits are not added to a number with an exponent, since they would change its power
            // of ten.
            const std::size_t longest = !text.empty() && text[0] == '-' ? 16 : 15;
            if (text.size() < longest)
                text += Key;
        }
        SetDisplayText(text);
    } else {
        switch (Key) {
        case '\b': {
            CheckFirst();
            String text = GetDisplayText();
            // Removing the last digit leaves "0" and not an empty text or a lone "-", neither of
            // which could be read as a number.
            if (text.size() == 1 || (text.size() == 2 && text[0] == '-'))
                text = "0";
            else
                text.pop_back();
            // A pasted exponent loses its mark with its last digit: "1E-"
            // would be no number.
            if (text.size() > 1 && text.back() == '-')
                text.pop_back();
            // Runs after the check for "-" so that both marks can go at once: "1E-5" becomes
            // "1E-", then "1E", then "1".
            if (text.size() > 1 && text.back() == 'E')
                text.pop_back();
            SetDisplayText(text);
            break;
        }
        case CalcEnter:
        case '%':
        case '*':
        case '+':
        case '-':
        case '/':
        case '=':
            OperatorStep(Key);
            break;
        case 'I':
            // The status stays, so digits typed afterwards still extend the number.
            SetDisplayValue(-GetDisplayValue());
            break;
        case 'R': {
            // Set before the calculation, because Error changes the status again; the other way
            // round the error state would be lost.
            FStatus = csFirstEh;
            const Double value = GetDisplayValue();
            if (value == 0)
                Error();
            else
                SetDisplayValue(1 / value);
            break;
        }
        case 'S': {
            // Set first for the same reason as in the reciprocal above.
            FStatus = csFirstEh;
            const Double value = GetDisplayValue();
            if (value < 0)
                Error();
            else
                SetDisplayValue(std::sqrt(value));
            break;
        }
        case 'C':
        case CalcEscape:
            Clear();
            break;
        case CalcCtrlC:
            DoCopy();
            break;
        case CalcCtrlV:
            Paste();
            break;
        default:
            break;
        }
    }
    UpdateEqualButton();
}

// Computes the waiting operation if a number was typed since, then makes Key the new operator.
// There is no precedence: 2 + 3 * 4 = gives 5 at "*" and 20 at "=". Without a new number, as in 5
// + *, the operator is just replaced.
void TCalculatorEh::OperatorStep(Char Key)
{
    if (FStatus == csValidEh) {
        FStatus = csFirstEh;
        Double r = GetDisplayValue();
        // 200 + 10 % takes 10 percent of the operand, 20, and shows 220; 200 * 10 % takes 0.1 and
        // shows 20.
        if (Key == '%') {
            if (FOperator == '*' || FOperator == '/')
                r = r / 100;
            else if (FOperator == '+' || FOperator == '-')
                r = FOperand * r / 100;
        }
        switch (FOperator) {
        case '+':
            SetDisplayValue(FOperand + r);
            break;
        case '-':
            SetDisplayValue(FOperand - r);
            break;
        case '*':
            SetDisplayValue(FOperand * r);
            break;
        case '/':
            if (r == 0)
                Error();
            else
                SetDisplayValue(FOperand / r);
            break;
        default:
            break;
        }
    }
    FOperator = Key;
    // Read back from the display, so it carries the rounding to 15 digits: 1 / 3 * 3 = shows
    // 0.999999999999999. After an error this is 0.
    FOperand = GetDisplayValue();
}

// ---- 3. TPopupCalculatorEh -------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TPopupCalculatorEh)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_MOUSEACTIVATE, WMMouseActivate)
STATION_MESSAGE(CM_CLOSEUPEH, CMCloseUpEh)
STATION_MESSAGE(WM_NCCALCSIZE, WMNCCalcSize)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE_MAP_END

TPopupCalculatorEh::TPopupCalculatorEh(TComponent* AOwner) : TCalculatorEh(AOwner)
{
    TControlStyle style = GetControlStyle();
    style.Include(csReplicatable);
    SetControlStyle(style);
    SetCtl3D(true);
    SetParentCtl3D(false);
    SetTabStop(false);
    FFlat = true;
    UpdateFrameWidth();
    // Virtual calls made during the base constructor stop at TCalculatorEh, so the size it worked
    // out lacks the frame added here.
    AdjustSize();
}

void TPopupCalculatorEh::UpdateFrameWidth()
{
    // 2 is the dark line and the raised edge that DrawBorder paints, one pixel each. Without the
    // 3D look CreateParams asks for a system border instead.
    FFrameWidth = GetCtl3D() ? 2 : 0;
}

void TPopupCalculatorEh::CloseOwner(bool Accept)
{
    // Does nothing when the owner is no combo editor, so the calculator can also stand under
    // another owner.
    if (auto* owner = Supports<IComboEditEh>(GetOwner()))
        owner->CloseUp(Accept);
}

void TPopupCalculatorEh::ProcessKey(Char Key)
{
    // In 5 + 3 = = the first "=" finds the caption "=" and computes 8; the second finds "Ok" and
    // closes with the value accepted.
    if ((Key == CalcEnter || Key == '=') && GetEnterCanClose())
        CloseOwner(true);
    else
        TCalculatorEh::ProcessKey(Key);
}

void TPopupCalculatorEh::KeyDown(Word& Key, TShiftState Shift)
{
    TCalculatorEh::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE) {
        CloseOwner(false);
        // Zero marks the key as used for whoever looks at it next.
        Key = 0;
    }
}

void TPopupCalculatorEh::CMWantSpecialKey(TMessage& Message)
{
    const auto key = static_cast<Word>(Message.WParam);
    if ((key == VK_RETURN || key == VK_ESCAPE) && Supports<IComboEditEh>(GetOwner())) {
        CloseOwner(key == VK_RETURN);
        // Claims the key, so that a dialog does not also take it for its default or cancel button.
        // Under another owner the message takes its inherited way.
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TPopupCalculatorEh::WMGetDlgCode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Keeps the dialog's own keyboard handling from taking arrows, Tab and characters; the bits
    // are added to the inherited answer.
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void TPopupCalculatorEh::WMMouseActivate(TMessage& Message)
{
    // A click does not activate the popup, so the active window stays as it was, yet the click
    // itself is still delivered.
    Message.Result = MA_NOACTIVATE;
}

void TPopupCalculatorEh::CMCloseUpEh(TMessage& /*Message*/)
{
    CloseOwner(false);
}

void TPopupCalculatorEh::CreateParams(TCreateParams& Params)
{
    TCalculatorEh::CreateParams(Params);
    Params.Style |= WS_POPUP;
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    // Assigned and not added, which drops a client edge set by the base: the popup paints its own
    // frame. The tool window style keeps it off the taskbar.
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Params.WindowClass.style = CS_SAVEBITS;
}

bool TPopupCalculatorEh::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    const bool result = TCalculatorEh::CanAutoSize(NewWidth, NewHeight);
    // WMNCCalcSize takes the same width off each side again, so a frame of 2 adds 4 here and the
    // client area keeps its stored size.
    NewWidth += FFrameWidth * 2;
    NewHeight += FFrameWidth * 2;
    return result;
}

void TPopupCalculatorEh::WMNCCalcSize(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // On entry this is the proposed window rectangle, on return the client area. It comes first in
    // both forms of the message, so the cast works for either.
    if (auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam))
        InflateRect(&params->rgrc[0], -FFrameWidth, -FFrameWidth);
}

void TPopupCalculatorEh::WMNCPaint(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Painted after the inherited frame so that it is not covered by it.
    DrawBorder();
}

// A dark line around the window and a raised edge inside it.
void TPopupCalculatorEh::DrawBorder()
{
    if (!GetCtl3D() || !HandleAllocated())
        return;
    HWND window = GetHandle();
    HDC dc = GetWindowDC(window);
    RECT r;
    GetWindowRect(window, &r);
    // GetWindowRect gives screen coordinates, while the window's device context starts at 0, 0 in
    // the window's corner. The system colour brush used next belongs to the system and must not be
    // deleted.
    OffsetRect(&r, -r.Left, -r.Top);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
    InflateRect(&r, -1, -1);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    ReleaseDC(window, dc);
}

void TPopupCalculatorEh::CMCtl3DChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Has to come before the window is made anew, since the new window asks for its client area
    // with this width.
    UpdateFrameWidth();
    RecreateWnd();
    AdjustSize();
}

bool TPopupCalculatorEh::GetEnterCanClose()
{
    return spEqual && spEqual->GetCaption() == CalcOkCaption;
}

Variant TPopupCalculatorEh::GetValue()
{
    // An error can be accepted too: after 1 / 0 = the button reads "Ok" and "=" closes. The owner
    // then gets an error variant and not the 0 that GetDisplayValue returns.
    if (GetStatus() == csErrorEh)
        return VarAsError(-1);
    return Variant(GetDisplayValue());
}

void TPopupCalculatorEh::SetValue(const Variant& Value)
{
    // Drops an error state or a waiting operation first. The first digit typed afterwards replaces
    // the value set here.
    Clear();
    SetDisplayValue(Value.AsDouble());
}

void TPopupCalculatorEh::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    ForEachCalcButton(this, [Value](TSpeedButtonEh* button) { button->SetFlat(Value); });
}

void CalculatorEh::Register()
{
    // Lets the streaming system find the button class by name when it reads a layout.
    RegisterClass(TSpeedButtonEh::StaticClass());
}
