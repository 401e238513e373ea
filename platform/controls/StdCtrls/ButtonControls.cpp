/*
 * Implements push buttons, check boxes and radio buttons that handle their own input and painting
 * instead of leaving them to the system button class. Messages enter WndProc, which takes the
 * focus on a mouse press, and those no handler consumes reach ButtonWindowProc through
 * DefaultHandler. A completed press goes out as WM_COMMAND to the parent and comes back as
 * CN_COMMAND, where the derived class clicks, toggles or checks itself. The derived classes hold
 * the logical state and push it into FCheck and FButtonStyle with BM_ messages; the painting code
 * reads those two fields along with the press state.
 */
#include "platform/controls/StdCtrls/ButtonControls.h"

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls/Label.h"
#include "platform/graphics/Graphics.h"

#include <vector>

// Sections:
//   TButtonControl: the button window (input, BM_ messages, painting)
//   TButton
//   TCustomCheckBox
//   TRadioButton

STATION_MESSAGE_MAP_BEGIN(TButtonControl)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE_MAP_END

STATION_MESSAGE_MAP_BEGIN(TButton)
STATION_MESSAGE(CM_DIALOGKEY, CMDialogKey)
STATION_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
STATION_MESSAGE(CM_FOCUSCHANGED, CMFocusChanged)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE_MAP_END

STATION_MESSAGE_MAP_BEGIN(TCustomCheckBox)
STATION_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE_MAP_END

STATION_MESSAGE_MAP_BEGIN(TRadioButton)
STATION_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE_MAP_END

namespace {

constexpr Integer CheckBoxSize = 13; // the box and the radio circle, pixels
constexpr Integer CheckBoxGap = 4;   // between the box and the caption

bool IsRadioType(DWORD Type)
{
    return Type == BS_RADIOBUTTON || Type == BS_AUTORADIOBUTTON;
}

bool IsCheckType(DWORD Type)
{
    return Type == BS_CHECKBOX || Type == BS_AUTOCHECKBOX || Type == BS_3STATE ||
           Type == BS_AUTO3STATE;
}

// A canvas on a paint DC with the control's font, unbound when it goes.
class TButtonPaintCanvas {
public:
    // The DC stays the caller's: this class neither creates nor releases it, and the destructor
    // only detaches the canvas.
    TButtonPaintCanvas(HDC DC, TControl* Control)
    {
        FCanvas.SetHandle(DC);
        FCanvas.GetFont()->Assign(Control->GetFont());
    }
    ~TButtonPaintCanvas() { FCanvas.SetHandle(nullptr); }
    TCanvas* operator->() { return &FCanvas; }
    // The DC with font and brush selected, for DrawText.
    HDC Ready()
    {
        // DrawText is a plain GDI call that uses whatever the DC has selected, so the canvas must
        // select its font and brush first. Call Ready again after changing either one, as the
        // painters do for each DrawText.
        FCanvas.RequiredState({csHandleValid, csFontValid, csBrushValid});
        return FCanvas.GetHandle();
    }

private:
    TCanvas FCanvas;
};

} // namespace

// ---- TButtonControl: the button window ------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner)
{
    // The assignment replaces the style set by the base constructor. Clicks arrive through the
    // CN_COMMAND handlers below.
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
}

TButtonControl::~TButtonControl() = default;

void TButtonControl::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // Without these class styles a size change does not by itself invalidate the whole client
    // area.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
    if (FWordWrap)
        Params.Style |= BS_MULTILINE;
}

void TButtonControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // The low 16 bits of a window style hold the BS_ flags, the high bits the WS_ ones. They are
    // stored before the window exists because messages sent during creation may already ask for
    // the button type. CreateParams must therefore work without a handle.
    FButtonStyle = params.Style & 0xFFFF;
    TWinControl::CreateWnd();
}

void TButtonControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The press focuses the button first; that focus change clicks nothing.
        if (!GetComponentState().Contains(csDesigning) && !Focused()) {
            // Gaining the focus makes an unchecked radio button send BN_CLICKED from WM_SETFOCUS.
            // While this flag is set the CN_COMMAND case below swallows that click, so the press
            // alone checks nothing and the release decides.
            FClicksDisabled = true;
            try {
                if (CanFocus())
                    ::SetFocus(GetHandle());
            } catch (...) {
                // The flag must not survive an exception from a focus handler, or the button would
                // ignore later clicks.
                FClicksDisabled = false;
                throw;
            }
            FClicksDisabled = false;
            // If the focus did not arrive, for example because a handler moved it elsewhere, the
            // press is dropped and no tracking starts.
            if (!Focused())
                return;
        }
        break;
    case CN_COMMAND:
        if (FClicksDisabled)
            return;
        break;
    default:
        break;
    }
    TWinControl::WndProc(Message);
}

void TButtonControl::DefaultHandler(TMessage& Message)
{
    // The button's own behaviour comes first; a false result passes the message on to the
    // inherited default handling.
    if (!ButtonWindowProc(Message))
        TWinControl::DefaultHandler(Message);
}

void TButtonControl::Changed()
{
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
}

void TButtonControl::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    // The live style is patched directly, so the window need not be recreated; CreateParams
    // derives the same bit from FWordWrap for the next window.
    if (Value)
        FButtonStyle |= BS_MULTILINE;
    else
        FButtonStyle &= ~BS_MULTILINE;
    Invalidate();
}

void TButtonControl::CMTextChanged(TMessage& /*Message*/)
{
    Invalidate();
}

void TButtonControl::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    Invalidate();
}

// The code travels in the high word, with a control id of 0: BN_DOUBLECLICKED (5) gives a WParam
// of 0x00050000. Without a parent or a window there is nobody to reflect the message, so the
// button sends itself CN_COMMAND directly and a click has the same effect.
void TButtonControl::ButtonNotify(Word Code)
{
    // WM_COMMAND to the parent, which reflects it as CN_COMMAND.
    const WPARAM wparam = MAKEWPARAM(0, Code);
    const LPARAM lparam = HandleAllocated() ? reinterpret_cast<LPARAM>(GetHandle()) : 0;
    if (GetParent() && HandleAllocated())
        GetParent()->Perform(WM_COMMAND, wparam, lparam);
    else
        Perform(CN_COMMAND, wparam, lparam);
}

void TButtonControl::ButtonSetPressed(bool Value)
{
    if (FPressed == Value)
        return;
    FPressed = Value;
    Invalidate();
}

void TButtonControl::ButtonRelease(bool Click)
{
    // The pressed look is cleared before the notification, so a click handler that runs for long,
    // such as one showing a dialog, does not find the button still marked as pressed.
    ButtonSetPressed(false);
    if (Click && GetEnabled())
        ButtonNotify(BN_CLICKED);
}

// Moves the focus to the neighbouring radio button of the same parent, in the parent's control
// order and wrapping at both ends. It does not check the target itself: the target's WM_SETFOCUS
// sends BN_CLICKED, and SetChecked then turns the others off.
void TButtonControl::ButtonMoveAmongRadios(bool Forward)
{
    TWinControl* parent = GetParent();
    if (!parent)
        return;
    std::vector<TButtonControl*> radios;
    for (Integer i = 0; i < parent->GetControlCount(); ++i) {
        auto* button = dynamic_cast<TButtonControl*>(parent->GetControls(i));
        // This button is taken in even if it cannot have the focus, so the search below is sure to
        // find its index.
        if (button && IsRadioType(button->FButtonStyle & BS_TYPEMASK) &&
            (button == this || button->CanFocus()))
            radios.push_back(button);
    }
    if (radios.size() < 2)
        return;
    std::size_t at = 0;
    while (at < radios.size() && radios[at] != this)
        ++at;
    const std::size_t n = radios.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with three
    // buttons, going back from 0 gives (0 + 3 - 1) % 3 = 2, and going forward from 2 gives 0.
    const std::size_t next = Forward ? (at + 1) % n : (at + n - 1) % n;
    radios[next]->SetFocus();
}

// Returns true when the message is fully dealt with, false to let the inherited handler have it
// too. The first switch needs no window, so check state and style can be set and read before the
// handle exists; the second one is reached only with a handle.
bool TButtonControl::ButtonWindowProc(TMessage& Message)
{
    const DWORD type = FButtonStyle & BS_TYPEMASK;
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        if (IsRadioType(type))
            Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
        else if (type == BS_DEFPUSHBUTTON)
            Message.Result = DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        else if (type == BS_PUSHBUTTON)
            Message.Result = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        else
            Message.Result = DLGC_BUTTON;
        return true;
    case BM_GETCHECK:
        Message.Result = FCheck;
        return true;
    case BM_SETCHECK: {
        // Only the low two bits count. The value 3 is taken as checked, and so is indeterminate on
        // a radio button, which has no third state: a WParam of 2 stores 1 there but stays 2 on a
        // check box.
        LRESULT check = static_cast<LRESULT>(Message.WParam) & 3;
        if (check == 3 || (check == BST_INDETERMINATE && IsRadioType(type)))
            check = BST_CHECKED;
        if (check != FCheck) {
            FCheck = check;
            Invalidate();
        }
        return true;
    }
    case BM_GETSTATE:
        // The check value occupies the low two bits, and the pushed and focus flags are added
        // above it.
        Message.Result = FCheck | (FPressed ? BST_PUSHED : 0) |
                         (HandleAllocated() && ::GetFocus() == FHandle ? BST_FOCUS : 0);
        return true;
    case BM_SETSTATE:
        ButtonSetPressed(Message.WParam != 0);
        return true;
    case BM_SETSTYLE:
        // The whole style word is replaced, not merged, so the sender must repeat flags it wants
        // kept, such as BS_MULTILINE.
        FButtonStyle = static_cast<DWORD>(Message.WParam) & 0xFFFF;
        if (Message.LParam)
            Invalidate();
        return true;
    case BM_CLICK:
        // Notifies at once, without showing a press; a disabled button stays silent.
        if (GetEnabled())
            ButtonNotify(BN_CLICKED);
        return true;
    default:
        break;
    }
    if (!HandleAllocated())
        return false;
    switch (Message.Msg) {
    case WM_PAINT: {
        // A DC in WParam means the sender wants the button drawn there. That DC belongs to the
        // sender, so BeginPaint and EndPaint are left out.
        if (Message.WParam) {
            PaintButton(reinterpret_cast<HDC>(Message.WParam));
            return true;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(FHandle, &ps);
        try {
            PaintButton(dc);
        } catch (...) {
            // BeginPaint must be matched by EndPaint even when painting throws, or the DC is not
            // given back.
            EndPaint(FHandle, &ps);
            throw;
        }
        EndPaint(FHandle, &ps);
        return true;
    }
    case WM_ERASEBKGND:
        Message.Result = 1; // painted with the face
        return true;
    case WM_SETFOCUS:
        Invalidate();
        // A radio button reached by the keyboard checks itself.
        if (IsRadioType(type) && !FMouseFocusing && FCheck == BST_UNCHECKED)
            ButtonNotify(BN_CLICKED);
        return true;
    case WM_KILLFOCUS:
        // Losing the focus abandons a press without clicking, whether it came from the mouse or
        // from Space.
        if (FMouseTracking && GetCapture() == FHandle)
            ReleaseCapture();
        FMouseTracking = false;
        FSpaceDown = false;
        ButtonSetPressed(false);
        Invalidate();
        return true;
    case WM_LBUTTONDOWN:
    // The second press of a double click is handled like a first one, so fast clicking presses the
    // button each time.
    case WM_LBUTTONDBLCLK:
        if (!Focused() && CanFocus()) {
            // WndProc has usually set the focus already. Where it has not, this flag keeps
            // WM_SETFOCUS from checking a radio button on the press instead of on the release.
            FMouseFocusing = true;
            try {
                ::SetFocus(FHandle);
            } catch (...) {
                FMouseFocusing = false;
                throw;
            }
            FMouseFocusing = false;
        }
        FMouseTracking = true;
        // With the capture, moves and the release arrive even when the pointer has left the
        // button.
        SetCapture(FHandle);
        ButtonSetPressed(true);
        if (Message.Msg == WM_LBUTTONDBLCLK && IsRadioType(type))
            ButtonNotify(BN_DOUBLECLICKED);
        return true;
    case WM_MOUSEMOVE:
        if (FMouseTracking) {
            const TRect client = GetClientRect();
            // While the press is tracked the button pops up when the pointer leaves it and goes
            // down again when it returns. The coordinates must be read as signed, since captured
            // positions left of or above the button are negative.
            ButtonSetPressed(PtInRect(&client, {GET_X_LPARAM(Message.LParam),
                                                GET_Y_LPARAM(Message.LParam)}) != 0);
        }
        return true;
    case WM_LBUTTONUP:
        if (FMouseTracking) {
            // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED that call raises finds no
            // press to cancel.
            FMouseTracking = false;
            if (GetCapture() == FHandle)
                ReleaseCapture();
            const TRect client = GetClientRect();
            const bool inside =
                PtInRect(&client, {GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
            // Releasing outside the button cancels the click, and so does releasing the mouse
            // while Space is held.
            ButtonRelease(inside && !FSpaceDown);
        }
        return true;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // The capture was taken away in mid-press: the press ends without a click, and a later
        // button-up is ignored because tracking is off.
        if (FMouseTracking) {
            FMouseTracking = false;
            ButtonSetPressed(false);
        }
        return false;
    case WM_KEYDOWN:
        switch (Message.WParam) {
        case VK_SPACE:
            // Holding Space repeats WM_KEYDOWN; FSpaceDown lets only the first one start a press.
            // Space does nothing while the mouse is pressing.
            if (!FSpaceDown && !FMouseTracking) {
                FSpaceDown = true;
                ButtonSetPressed(true);
            }
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (IsRadioType(type))
                ButtonMoveAmongRadios(Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN);
            return true;
        default:
            // Any other key ends a Space press without a click.
            if (FSpaceDown) {
                FSpaceDown = false;
                ButtonSetPressed(false);
            }
            return false;
        }
    case WM_KEYUP:
        if (Message.WParam == VK_SPACE && FSpaceDown) {
            FSpaceDown = false;
            // Space clicks on release, and only if the button still shows as pressed.
            ButtonRelease(FPressed);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- TButtonControl: painting -------------------------------------------------------------------

void TButtonControl::PaintButton(HDC DC)
{
    const DWORD type = FButtonStyle & BS_TYPEMASK;
    if (IsCheckType(type) || IsRadioType(type))
        PaintCheckOrRadio(DC);
    else
        PaintPushButton(DC);
}

// Draws the push-button face and returns the rectangle it fills, which is one pixel smaller on
// each side for the default button. Caption and focus rectangle are laid out from that result.
TRect TButtonControl::DrawPushFace(HDC DC)
{
    TRect r = GetClientRect();
    // The default button wears a dark frame outside its face.
    if ((FButtonStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        TButtonPaintCanvas canvas(DC, this);
        canvas->GetBrush()->SetColor(cl3DDkShadow);
        canvas->FrameRect(r);
        InflateRect(&r, -1, -1);
    }
    // DrawFrameControl takes a writable rectangle, so it gets a copy and r stays as the result.
    TRect face = r;
    UINT state = DFCS_BUTTONPUSH;
    if (FPressed)
        state |= DFCS_PUSHED;
    if (!GetEnabled())
        state |= DFCS_INACTIVE;
    DrawFrameControl(DC, &face, DFC_BUTTON, state);
    return r;
}

void TButtonControl::PaintPushButton(HDC DC)
{
    const TRect r = DrawPushFace(DC);
    TButtonPaintCanvas canvas(DC, this);
    const bool focused = HandleAllocated() && ::GetFocus() == FHandle;

    TRect text = r;
    InflateRect(&text, -4, -4);
    // The caption moves one pixel right and down with the pressed face.
    if (FPressed)
        OffsetRect(&text, 1, 1);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetFont()->SetColor(GetEnabled() ? GetFont()->GetColor() : clGrayText);
    const String caption = GetCaption();
    UINT flags = DT_CENTER;
    if (FButtonStyle & BS_MULTILINE) {
        // Word-wrapped text is centred vertically by measuring it first.
        TRect calc = text;
        DrawText(canvas.Ready(), caption.c_str(), static_cast<int>(caption.size()), &calc,
                 DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        // In a 25-pixel-high button without the default frame the text area is 25 - 8 = 17 high; a
        // measured text of 13 moves down by 2. Text taller than the area gives a negative offset
        // and spills over evenly at top and bottom.
        OffsetRect(&text, 0, (text.Height() - calc.Height()) / 2);
        flags |= DT_WORDBREAK;
    } else {
        flags |= DT_VCENTER | DT_SINGLELINE;
    }
    DrawText(canvas.Ready(), caption.c_str(), static_cast<int>(caption.size()), &text,
             static_cast<UINT>(DrawTextBiDiModeFlags(static_cast<Integer>(flags))));
    if (focused) {
        TRect focus = r;
        InflateRect(&focus, -3, -3);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->DrawFocusRect(focus);
    }
}

void TButtonControl::PaintCheckOrRadio(HDC DC)
{
    TButtonPaintCanvas canvas(DC, this);
    const TRect client = GetClientRect();
    canvas->GetBrush()->SetColor(GetColor());
    // The whole client area is filled here because WM_ERASEBKGND erases nothing.
    canvas->FillRect(client);

    const bool textLeft = (FButtonStyle & BS_LEFTTEXT) != 0;
    // In a control 97 wide and 17 high the box starts at (17 - 13) / 2 = 2 from the top. With the
    // box on the left the caption begins at 0 + 13 + 4 = 17; with the text on the left the box
    // starts at 84 and the caption ends at 80.
    const Integer boxTop = (client.Height() - CheckBoxSize) / 2;
    const Integer boxLeft = textLeft ? client.Right - CheckBoxSize : client.Left;
    TRect box = Bounds(boxLeft, boxTop, CheckBoxSize, CheckBoxSize);
    UINT state = 0;
    if (IsRadioType(FButtonStyle & BS_TYPEMASK))
        state = DFCS_BUTTONRADIO;
    else
        state = FCheck == BST_INDETERMINATE ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
    if (FCheck != BST_UNCHECKED)
        state |= DFCS_CHECKED;
    if (FPressed)
        state |= DFCS_PUSHED;
    if (!GetEnabled())
        state |= DFCS_INACTIVE;
    DrawFrameControl(DC, &box, DFC_BUTTON, state);

    TRect text = textLeft ? Rect(client.Left, client.Top, boxLeft - CheckBoxGap, client.Bottom)
                          : Rect(boxLeft + CheckBoxSize + CheckBoxGap, client.Top, client.Right,
                                 client.Bottom);
    const String caption = GetCaption();
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetFont()->SetColor(GetEnabled() ? GetFont()->GetColor() : clGrayText);
    const UINT flags = (FButtonStyle & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
    // Measured in a copy: text keeps the area to draw in, while calc supplies the caption's real
    // width and height for centring and for the focus rectangle.
    TRect calc = text;
    DrawText(canvas.Ready(), caption.c_str(), static_cast<int>(caption.size()), &calc,
             flags | DT_CALCRECT);
    if (FButtonStyle & BS_MULTILINE)
        OffsetRect(&text, 0, (text.Height() - calc.Height()) / 2);
    DrawText(canvas.Ready(), caption.c_str(), static_cast<int>(caption.size()), &text,
             static_cast<UINT>(DrawTextBiDiModeFlags(static_cast<Integer>(flags))));
    if (HandleAllocated() && ::GetFocus() == FHandle && !caption.empty()) {
        // The focus rectangle hugs the caption.
        TRect focus = Rect(text.Left - 1, text.Top + (text.Height() - calc.Height()) / 2 - 1,
                           text.Left + calc.Width() + 1,
                           text.Top + (text.Height() - calc.Height()) / 2 + calc.Height() + 1);
        if (FButtonStyle & BS_MULTILINE)
            focus = Rect(text.Left - 1, text.Top - 1, text.Left + calc.Width() + 1,
                         text.Top + calc.Height() + 1);
        // A measured single line can be wider than the control, so the rectangle is cut to the
        // client area.
        IntersectRect(&focus, &focus, &client);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->DrawFocusRect(focus);
    }
}

// ---- TButton
// ---------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 75, 25);
    SetTabStop(true);
}

void TButton::Publish(TPublisher<TButton>& p)
{
    p.Property("Cancel", &TButton::GetCancel, &TButton::SetCancel).Default(false);
    p.Property("Default", &TButton::GetDefault, &TButton::SetDefault).Default(false);
    p.Property("ModalResult", &TButton::GetModalResult, &TButton::SetModalResult).Default(0);
    p.Property("TabStop", &TButton::GetTabStop, &TButton::SetTabStop).Default(true);
    p.Property("WordWrap", &TButton::GetWordWrap, &TButton::SetWordWrap).Default(false);
}

void TButton::Click()
{
    // The modal result is set before the inherited Click, so code that Click runs can still change
    // it. It is written even when it is 0.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::CreateParams(TCreateParams& Params)
{
    TButtonControl::CreateParams(Params);
    Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd()
{
    TButtonControl::CreateWnd();
    // A new window starts from the Default property; the next CM_FOCUSCHANGED may hand the active
    // role to another button.
    FActive = FDefault;
    SetButtonStyle(FActive);
}

// Asks the button for its dialog code and changes the style only when it differs, which avoids
// needless repaints. A plain push button answers without DLGC_DEFPUSHBUTTON, so ADefault = true
// sends BM_SETSTYLE, while a second call with true sends nothing.
void TButton::SetButtonStyle(bool ADefault)
{
    const DWORD style = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (HandleAllocated() &&
        (Perform(WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != (ADefault ? DLGC_DEFPUSHBUTTON : 0))
        Perform(BM_SETSTYLE, style | (GetWordWrap() ? BS_MULTILINE : 0), 1);
}

// FDefault is the lasting property, FActive says whether Enter clicks this button right now.
// Without a window there is no focus to consider, so FActive simply follows.
void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    if (!HandleAllocated()) {
        FActive = Value;
        return;
    }
    // The form re-decides which button Enter clicks.
    if (TCustomForm* form = GetParentForm(this))
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->GetActiveControl()));
    else
        FActive = Value;
}

void TButton::CMDialogKey(TCMDialogKey& Message)
{
    const Word key = Message.CharCode;
    // Enter tests FActive rather than FDefault, so a focused button takes it from the default one;
    // Escape depends on Cancel alone. With a modifier held, or when the button cannot take the
    // focus, the key goes on to the inherited handler.
    if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) &&
        KeyDataToShiftState(Message.KeyData).Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    inherited::CMDialogKey(Message);
}

void TButton::CMDialogChar(TCMDialogChar& Message)
{
    if (IsAccel(Message.CharCode, GetCaption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    inherited::CMDialogChar(Message);
}

// A focused TButton becomes the active one; when any other kind of control has the focus, the role
// returns to the button with Default set. If OK is the default and Cancel gets the focus, OK drops
// its frame and Enter clicks Cancel; moving on to an edit makes OK active again.
void TButton::CMFocusChanged(TCMFocusChanged& Message)
{
    TWinControl* sender = Message.Sender;
    if (dynamic_cast<TButton*>(sender))
        FActive = sender == this;
    else
        FActive = FDefault;
    SetButtonStyle(FActive);
    inherited::CMFocusChanged(Message);
}

void TButton::CNCommand(TWMCommand& Message)
{
    if (Message.NotifyCode == BN_CLICKED)
        Click();
}

// ---- TCustomCheckBox ---------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 97, 17);
    SetTabStop(true);
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
}

void TCustomCheckBox::Publish(TPublisher<TCustomCheckBox>& p)
{
    p.Property("Alignment", &TCustomCheckBox::GetAlignment, &TCustomCheckBox::SetAlignment)
        .Default(taRightJustify);
    p.Property("AllowGrayed", &TCustomCheckBox::GetAllowGrayed, &TCustomCheckBox::SetAllowGrayed)
        .Default(false);
    // Checked and State say the same: only State is written.
    p.Property("Checked", &TCustomCheckBox::GetChecked, &TCustomCheckBox::SetChecked)
        .Stored([](const TCustomCheckBox&) { return false; });
    p.Property("State", &TCustomCheckBox::GetState, &TCustomCheckBox::SetState)
        .Default(cbUnchecked);
    p.Property("TabStop", &TCustomCheckBox::GetTabStop, &TCustomCheckBox::SetTabStop).Default(true);
    p.Property("WordWrap", &TCustomCheckBox::GetWordWrap, &TCustomCheckBox::SetWordWrap)
        .Default(false);
}

void TCustomCheckBox::SetAlignment(TAlignment Value)
{
    // taCenter has no layout here and is ignored. A new side needs a new window because
    // BS_LEFTTEXT is set in CreateParams; CreateWnd then restores the check mark.
    if (Value == taCenter || FAlignment == Value)
        return;
    FAlignment = Value;
    if (HandleAllocated())
        RecreateWnd();
}

// FState is stored first, so handlers run by Click already see the new value. Setting the state
// from code therefore clicks as well, unless clicks are disabled.
void TCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    // The cast needs TCheckBoxState to be numbered like the BST_ values: unchecked 0, checked 1,
    // indeterminate 2.
    Perform(BM_SETCHECK, static_cast<WPARAM>(FState), 0);
    if (!GetClicksDisabled())
        Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it the grayed step
// is skipped. A grayed state set from code still moves on to checked.
void TCustomCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

// Reports a change that SetState has already made; it does not toggle, which is what keeps
// SetState and Click from calling each other endlessly.
void TCustomCheckBox::Click()
{
    Changed();
    TButtonControl::Click();
}

void TCustomCheckBox::CreateParams(TCreateParams& Params)
{
    TButtonControl::CreateParams(Params);
    // This is the style without automatic toggling: a click only notifies, and Toggle picks the
    // next state.
    Params.Style |= BS_3STATE;
    // Right-to-left layout mirrors the choice: taRightJustify normally leaves the box on the left,
    // but with right-to-left alignment false != true holds and the text goes left.
    if ((FAlignment == taLeftJustify) != UseRightToLeftAlignment())
        Params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::CreateWnd()
{
    TButtonControl::CreateWnd();
    // Sent straight to the button instead of through SetState, so creating the window causes no
    // click.
    Perform(BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

void TCustomCheckBox::CMDialogChar(TCMDialogChar& Message)
{
    if (IsAccel(Message.CharCode, GetCaption()) && CanFocus()) {
        SetFocus();
        // SetFocus may fail to bring the focus here, and then the state stays as it is. The key
        // still counts as handled.
        if (Focused())
            Toggle();
        Message.Result = 1;
        return;
    }
    inherited::CMDialogChar(Message);
}

void TCustomCheckBox::CNCommand(TWMCommand& Message)
{
    if (Message.NotifyCode == BN_CLICKED)
        Toggle();
}

// ---- TRadioButton
// ----------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 113, 17);
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
}

void TRadioButton::Publish(TPublisher<TRadioButton>& p)
{
    p.Property("Alignment", &TRadioButton::GetAlignment, &TRadioButton::SetAlignment)
        .Default(taRightJustify);
    p.Property("Checked", &TRadioButton::GetChecked, &TRadioButton::SetChecked).Default(false);
    p.Property("WordWrap", &TRadioButton::GetWordWrap, &TRadioButton::SetWordWrap).Default(false);
}

void TRadioButton::SetAlignment(TAlignment Value)
{
    if (Value == taCenter || FAlignment == Value)
        return;
    FAlignment = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TRadioButton::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // Only the checked button remains a tab stop, so Tab enters the group at the current choice
    // and the arrow keys move within it.
    SetTabStop(Value);
    Perform(BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
    // Switching off ends here, with no change report and no click. It also keeps TurnSiblingsOff
    // from recursing, since it calls SetChecked(false) on the others.
    if (!Value)
        return;
    TurnSiblingsOff();
    Changed();
    if (!GetClicksDisabled())
        Click();
}

// The group is the set of TRadioButton controls sharing one parent, so separate groups need
// separate parents. If B is checked while A was on, A is switched off here before B reports its
// change and clicks.
void TRadioButton::TurnSiblingsOff()
{
    TWinControl* parent = GetParent();
    if (!parent)
        return;
    for (Integer i = 0; i < parent->GetControlCount(); ++i) {
        auto* sibling = dynamic_cast<TRadioButton*>(parent->GetControls(i));
        if (sibling && sibling != this)
            sibling->SetChecked(false);
    }
}

void TRadioButton::CreateParams(TCreateParams& Params)
{
    TButtonControl::CreateParams(Params);
    Params.Style |= BS_RADIOBUTTON;
    if ((FAlignment == taLeftJustify) != UseRightToLeftAlignment())
        Params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd()
{
    TButtonControl::CreateWnd();
    // Restores the mark from FChecked without going through SetChecked, so siblings are left alone
    // and nothing is clicked.
    Perform(BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::CMDialogChar(TCMDialogChar& Message)
{
    if (IsAccel(Message.CharCode, GetCaption()) && CanFocus()) {
        SetFocus();
        // Gaining the focus may already have checked the button through WM_SETFOCUS; SetChecked
        // then returns at once, so Click does not run twice.
        if (Focused())
            SetChecked(true);
        Message.Result = 1;
        return;
    }
    inherited::CMDialogChar(Message);
}

void TRadioButton::CNCommand(TWMCommand& Message)
{
    switch (Message.NotifyCode) {
    case BN_CLICKED:
        // Clicking a button that is already checked changes nothing and does not call Click,
        // because SetChecked returns early.
        SetChecked(true);
        break;
    case BN_DOUBLECLICKED:
        // Sent on the second press of a double click, before the release brings its own
        // BN_CLICKED.
        DblClick();
        break;
    default:
        break;
    }
}
