// TCustomForm and TForm.
//
// Index
//   1. Message table, creation, destruction
//   2. Description: loading, scaling, streaming
//   3. Window: CreateParams, showing, position, painting
//   4. Activation and focus
//   5. Closing and modal loops
//   6. TForm's published properties, GetParentForm
//   7. Shortcuts and actions

#include "platform/controls/Forms.h"

#include "platform/classes/Streaming.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/FormsConsts.h"
#include "platform/controls/FrameExtents_p.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/MessageLoop.h"
#include "platform/controls/WindowHandle_p.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cctype>
#include <vector>

// ---------------------------------------------------------------------------
// 1. Message table, creation, destruction

STATION_MESSAGE_MAP_BEGIN(TCustomForm)
STATION_MESSAGE(WM_CLOSE, WMClose)
STATION_MESSAGE(WM_ACTIVATE, WMActivate)
STATION_MESSAGE(CM_SHOWINGCHANGED, CMShowingChanged)
STATION_MESSAGE(CM_RELEASE, CMRelease)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_ACTIONEXECUTE, CMActionExecute)
STATION_MESSAGE(CM_ACTIONUPDATE, CMActionUpdate)
STATION_MESSAGE_MAP_END

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // Set before the rest, so that a new form stays hidden until Show or its description makes it
    // visible.
    FVisible = false;
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                     csDoubleClicks};
    SetParentColor(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
    // Screen's list is what the modal loop, IsLiveForm and the lookup of forms by name walk, so a
    // form must be in it for as long as it exists.
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    // Only the pointer is cleared here; OnDeactivate does not run, as the derived part of the form
    // is already gone.
    if (FActive && Screen->GetActiveCustomForm() == this)
        Screen->SetActiveCustomForm(nullptr);
    Screen->RemoveForm(this);
    FCanvas.reset();
}

void TCustomForm::operator delete(TCustomForm* Form, std::destroying_delete_t)
{
    // The handlers usually are methods of the derived form: they must run
    // before any destructor has taken the form apart.
    if (Form->GetVisible() && Form->HandleAllocated()) {
        // Hiding first lets OnDeactivate and OnHide run on a whole form. An exception from it is
        // shown and the deletion goes on.
        try {
            Form->Hide();
        } catch (...) {
            Application->HandleException(Form);
        }
    }
    Form->DoDestroy();
    // With a destroying operator delete the destructor call and the freeing are up to this
    // function. The start of the whole object must be taken before the destructor runs, since
    // dynamic_cast needs the live object to find it.
    void* memory = dynamic_cast<void*>(Form);
    Form->~TCustomForm();
    ::operator delete(memory);
}

void TCustomForm::DoCreate()
{
    // An exception in OnCreate is shown and goes no further, so the form still counts as created.
    try {
        if (OnCreate)
            OnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::DoDestroy()
{
    // The flag is set before the handler runs, so OnDestroy runs once even if the handler or a
    // later caller comes back here.
    if (std::exchange(FDestroyed, true))
        return;
    try {
        if (OnDestroy)
            OnDestroy(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // Pairs with FreeNotification in the methods that set FActiveControl: without it the field
    // would point to a freed control.
    if (Operation == opRemove && AComponent == FActiveControl)
        FActiveControl = nullptr;
}

// ---------------------------------------------------------------------------
// 2. Description: loading, scaling, streaming

void TCustomForm::LoadFormDescription()
{
    // fsCreating covers just the reading of the description and is cleared on failure too.
    // OnCreate runs after it, when the components and properties it may use are in place.
    FFormState.Include(fsCreating);
    try {
        if (!InitInheritedComponent(this, TForm::StaticClass()))
            throw EResNotFound(Format(SResNotFound, {String(ClassName())}));
    } catch (...) {
        FFormState.Exclude(fsCreating);
        throw;
    }
    FFormState.Exclude(fsCreating);
    DoCreate();
}

// Reads one description, then scales what it placed by the ratio of the
// text height now to the one it was made with (and the font by the ratio
// of resolutions when it was made at another), as the form was designed
// to look the same with other fonts.
void TCustomForm::ReadState(TReader* Reader)
{
    // The client size is applied last, after scaling, and only for the sides the description gave;
    // -1 leaves the other side as it is.
    ReadScaledDescription(
        this, FScaling, [&] { TWinControl::ReadState(Reader); },
        [this](Integer M, Integer D) { ScaleControls(M, D); },
        [this] {
            if (FScaling.ScaleWidth || FScaling.ScaleHeight)
                ApplyClientSize(FScaling.ScaleWidth ? FScaling.ClientWidth : -1,
                                FScaling.ScaleHeight ? FScaling.ClientHeight : -1);
        });
}

void ReadScaledDescription(TWinControl* Control, TDescriptionScaling& Scaling,
                           const std::function<void()>& ReadInherited,
                           const std::function<void(Integer M, Integer D)>& ScaleControls,
                           const std::function<void()>& Finish)
{
    // csReadingState is what makes CMFontChanged note a font change and the client size setters
    // hold their value back, so it must be on for the reading alone and off before anything is
    // scaled or applied.
    const auto setReading = [Control](bool On) {
        TControlState state = Control->GetControlState();
        if (On)
            state.Include(csReadingState);
        else
            state.Exclude(csReadingState);
        Control->SetControlState(state);
    };
    // Alignment is held off until everything is read, scaled and sized, so that the children are
    // not laid out at intermediate sizes. Each way out of the function turns it on again once.
    Control->DisableAlign();
    try {
        // The resolution is carried over from before, while text height, client size and the flags
        // start afresh. A description that does not state its resolution is thus taken to be made
        // at the one already held; 0 means no scaling.
        const Integer madeAt = Scaling.PixelsPerInch;
        Scaling = TDescriptionScaling{madeAt};
        setReading(true);
        try {
            ReadInherited();
        } catch (...) {
            setReading(false);
            throw;
        }
        setReading(false);

        const Integer screenPpi = Screen->GetPixelsPerInch();
        if (Scaling.PixelsPerInch != 0 && Scaling.TextHeight > 0) {
            TFont* font = Control->GetFont();
            // Only a font the description set is scaled. A height of -11 made at 96 and shown at
            // 120 becomes MulDiv(-11, 120, 96) = -14. This must come before the measuring below,
            // which has to see the final font.
            if (Scaling.ScaleFont && Scaling.PixelsPerInch != screenPpi)
                font->SetHeight(MulDiv(font->GetHeight(), screenPpi, Scaling.PixelsPerInch));
            // What was read is now at the screen's resolution, so a later read starts from that
            // value and does not scale the font a second time.
            Scaling.PixelsPerInch = screenPpi;
            // Nothing measured (no screen) scales nothing, rather than to 0.
            const Integer textHeight = DescriptionTextHeight(font);
            if (textHeight > 0 && textHeight != Scaling.TextHeight) {
                // With a text height of 13 in the description and 16 now, everything grows by
                // 16/13: a client width of 400 becomes 492.
                ScaleControls(textHeight, Scaling.TextHeight);
                if (Scaling.ScaleWidth)
                    Scaling.ClientWidth = MulDiv(Scaling.ClientWidth, textHeight, Scaling.TextHeight);
                if (Scaling.ScaleHeight)
                    Scaling.ClientHeight =
                        MulDiv(Scaling.ClientHeight, textHeight, Scaling.TextHeight);
            }
        }
        if (Finish)
            Finish();
        // The marks belong to one description; left set, they would make the next one apply sizes
        // it never gave.
        Scaling.ScaleWidth = Scaling.ScaleHeight = Scaling.ScaleFont = false;
        Control->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    } catch (...) {
        Control->EnableAlign();
        throw;
    }
    Control->EnableAlign();
}

Integer DescriptionTextHeight(TFont* Font)
{
    HDC dc = GetDC(nullptr);
    // 0 stands for not measured, and ReadScaledDescription then skips the scaling.
    if (!dc)
        return 0;
    const HGDIOBJ old = SelectObject(dc, Font->GetHandle());
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, "0", 1, &size);
    // The old font goes back before the DC is released, so the DC does not keep hold of the form's
    // font.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cy;
}

void TCustomForm::DefineProperties(TFiler* Filer)
{
    TWinControl::DefineProperties(Filer);
    // PixelsPerInch reads through the published property; both are written
    // last, after the children's properties would need them.
    Filer->DefineProperty(
        "PixelsPerInch", nullptr,
        [this](TWriter* Writer) { Writer->WriteInteger(GetPixelsPerInch()); }, FScaling.PixelsPerInch != 0);
    Filer->DefineProperty(
        "TextHeight", [this](TReader* Reader) { ReadTextHeight(Reader); },
        [this](TWriter* Writer) { WriteTextHeight(Writer); }, true);
}

void TCustomForm::ReadTextHeight(TReader* Reader)
{
    FScaling.TextHeight = Reader->ReadInteger();
}

void TCustomForm::WriteTextHeight(TWriter* Writer)
{
    Writer->WriteInteger(GetTextHeight());
}

void TCustomForm::Loaded()
{
    TWinControl::Loaded();
    // A reference read before its control existed is set only now.
    if (FActiveControl && GetParentForm(FActiveControl) != this)
        FActiveControl = nullptr;
}

Integer TCustomForm::GetPixelsPerInch() const
{
    // A stored 0 means the form does not scale; callers still get a usable number, the screen's.
    return FScaling.PixelsPerInch != 0 ? FScaling.PixelsPerInch : Screen->GetPixelsPerInch();
}

void TCustomForm::SetPixelsPerInch(Integer Value)
{
    const bool loading = GetComponentState().Contains(csLoading);
    // Values from 1 to 35 are ignored, while 0 is taken and turns scaling off. During loading a
    // stored 0 also wins over the value read, so a form with Scaled off stays unscaled whatever
    // resolution its description names.
    if (Value != GetPixelsPerInch() && (Value == 0 || Value > 35) &&
        (!loading || FScaling.PixelsPerInch != 0))
        FScaling.PixelsPerInch = Value;
}

void TCustomForm::SetScaled(bool Value)
{
    if (Value == FScaled)
        return;
    FScaled = Value;
    // Scaled has no other effect than this: 0 in PixelsPerInch is the mark that
    // ReadScaledDescription tests.
    if (!FScaled)
        FScaling.PixelsPerInch = 0;
    else if (FScaling.PixelsPerInch == 0)
        FScaling.PixelsPerInch = Screen->GetPixelsPerInch();
}

Integer TCustomForm::GetTextHeight()
{
    return DescriptionTextHeight(GetFont());
}

void TCustomForm::CMFontChanged(TMessage& Message)
{
    // Records that the description brought its own font; one it does not mention is not rescaled
    // for the resolution.
    if (FControlState.Contains(csReadingState))
        FScaling.ScaleFont = true;
    inherited::CMFontChanged(Message);
}

Integer TCustomForm::GetClientWidth()
{
    // While the description is read the size is only pending, so the value read is given back.
    // Otherwise the window is made first, because the client size depends on its frame.
    if (FControlState.Contains(csReadingState) && FScaling.ScaleWidth)
        return FScaling.ClientWidth;
    HandleNeeded();
    return TWinControl::GetClientWidth();
}

void TCustomForm::SetClientWidth(Integer Value)
{
    // Held back while reading: ReadScaledDescription may still scale the value, and ReadState then
    // applies width and height in a single step.
    if (FControlState.Contains(csReadingState)) {
        FScaling.ClientWidth = Value;
        FScaling.ScaleWidth = true;
        return;
    }
    ApplyClientSize(Value, -1);
}

Integer TCustomForm::GetClientHeight()
{
    if (FControlState.Contains(csReadingState) && FScaling.ScaleHeight)
        return FScaling.ClientHeight;
    HandleNeeded();
    return TWinControl::GetClientHeight();
}

void TCustomForm::SetClientHeight(Integer Value)
{
    if (FControlState.Contains(csReadingState)) {
        FScaling.ClientHeight = Value;
        FScaling.ScaleHeight = true;
        return;
    }
    ApplyClientSize(-1, Value);
}

// Width and Height -1 keep that side. The frame is the window's: the
// window is made first so that its non-client size is known.
void TCustomForm::ApplyClientSize(Integer Width, Integer Height)
{
    HandleNeeded();
    const TRect client = GetClientRect();
    // The frame is the difference between the outer and the client size. A form 320 wide with a
    // client width of 312, asked for 400, becomes 320 - 312 + 400 = 408.
    const Integer newWidth = Width < 0 ? GetWidth() : GetWidth() - client.Width() + Width;
    const Integer newHeight = Height < 0 ? GetHeight() : GetHeight() - client.Height() + Height;
    SetBounds(GetLeft(), GetTop(), newWidth, newHeight);
}

// ---------------------------------------------------------------------------
// 3. Window: CreateParams, showing, position, painting

void TCustomForm::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // A form placed in a parent keeps the child style; a top-level one must lose it, together with
    // the group and tab stop bits that belong to child windows.
    const bool topLevel = !GetParent() && !GetParentWindow();
    if (topLevel)
        Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    Params.WindowClass.style = CS_DBLCLKS;
    // A copy, so that what a border style cannot show is dropped from the window without changing
    // the BorderIcons property.
    TBorderIcons icons = FBorderIcons;
    switch (FBorderStyle) {
    case bsNone:
        if (topLevel)
            Params.Style |= WS_POPUP;
        icons = {};
        break;
    case bsSingle:
    case bsToolWindow:
        Params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        // The intersection removes the minimize and maximize buttons, whatever BorderIcons holds.
        icons = icons * TBorderIcons{biSystemMenu, biHelp};
        Params.WindowClass.style |= CS_SAVEBITS;
        break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (icons.Contains(biSystemMenu))
        Params.Style |= WS_SYSMENU;
    if (icons.Contains(biMinimize))
        Params.Style |= WS_MINIMIZEBOX;
    if (icons.Contains(biMaximize))
        Params.Style |= WS_MAXIMIZEBOX;
    if (icons.Contains(biHelp) && FBorderStyle == bsDialog)
        Params.ExStyle |= WS_EX_CONTEXTHELP;
    // The state goes into the style so that a window made anew, after a change of border for
    // instance, comes up minimized or maximized as before.
    if (FWindowState == wsMinimized)
        Params.Style |= WS_MINIMIZE;
    else if (FWindowState == wsMaximized)
        Params.Style |= WS_MAXIMIZE;
    if (FFormStyle == fsStayOnTop)
        Params.ExStyle |= WS_EX_TOPMOST;
}

// A change of frame or style needs a new window, except while the
// description is read: the window made after it has them all.
namespace {
void RecreateFormWindow(TCustomForm* Form)
{
    if (Form->HandleAllocated() && !Form->GetComponentState().Contains(csLoading))
        Form->RecreateWnd();
}
} // namespace

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    RecreateFormWindow(this);
}

void TCustomForm::SetBorderIcons(const TBorderIcons& Value)
{
    if (Value == FBorderIcons)
        return;
    FBorderIcons = Value;
    RecreateFormWindow(this);
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    if (Value == FFormStyle)
        return;
    FFormStyle = Value;
    RecreateFormWindow(this);
}

void TCustomForm::SetPosition(TPosition Value)
{
    // Takes effect at the next showing, where ApplyPosition reads it; a visible form does not
    // move.
    FPosition = Value;
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (Value == FWindowState)
        return;
    FWindowState = Value;
    if (HandleAllocated() && GetShowing()) {
        // Indexed by the state, so the entries must keep the order of TWindowState: normal,
        // minimized, maximized. For a form not showing the value is just stored, and
        // CMShowingChanged applies it later.
        static constexpr int commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
        ShowWindow(GetHandle(), commands[Value]);
    }
}

void TCustomForm::Show()
{
    SetVisible(true);
    // Needed for a form that is visible already, where SetVisible has nothing to change.
    BringToFront();
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

// The window shows after OnShow (which may still change it) and the
// form becomes the active one; hiding deactivates it first.
void TCustomForm::CMShowingChanged(TMessage& Message)
{
    // OnShow and OnHide may not change the visibility they are being told about. The test comes
    // before the guard exists, so a refused nested change leaves the outer call's mark in place,
    // and the guard clears that mark on an exception as well.
    if (FFormState.Contains(fsShowing))
        throw EInvalidOperation(SVisibleChanged);
    FFormState.Include(fsShowing);
    struct TShowingGuard {
        TFormState& State;
        ~TShowingGuard() { State.Exclude(fsShowing); }
    } guard{FFormState};

    if (GetShowing()) {
        try {
            DoShow();
        } catch (...) {
            Application->HandleException(this);
        }
        // Placed after OnShow, which may have changed size or Position, and before the window is
        // shown, so the form does not jump. Fitting comes second because centring can itself reach
        // out of the work area.
        ApplyPosition();
        FitToWorkArea();
        inherited::CMShowingChanged(Message);
        if (FWindowState != wsNormal)
            ShowWindow(GetHandle(),
                       FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWMINIMIZED);
        FFormState.Include(fsVisible);
        // Activation comes last, as focus can only go to a window that is showing.
        SetActive(true);
    } else {
        // OnDeactivate therefore runs while the window is still visible, and OnHide after it has
        // gone.
        SetActive(false);
        inherited::CMShowingChanged(Message);
        FFormState.Exclude(fsVisible);
        try {
            DoHide();
        } catch (...) {
            Application->HandleException(this);
        }
    }
}

// Centres the form where its Position asks, keeping its caption on the
// desktop.
void TCustomForm::ApplyPosition()
{
    TRect area;
    switch (FPosition) {
    case poScreenCenter:
        area = Rect(0, 0, Screen->GetWidth(), Screen->GetHeight());
        break;
    case poDesktopCenter:
        area = Screen->GetDesktopRect();
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        // A missing, hidden or identical form gives no place to centre on, so the whole screen is
        // used.
        TCustomForm* centre = FPosition == poMainFormCenter
                                  ? Application->GetMainForm()
                                  : dynamic_cast<TCustomForm*>(GetOwner());
        if (!centre || centre == this || !centre->GetVisible())
            area = Rect(0, 0, Screen->GetWidth(), Screen->GetHeight());
        else
            area = centre->GetBoundsRect();
        break;
    }
    default:
        // The remaining positions keep the form's own bounds.
        return;
    }
    const TRect desktop = Screen->GetDesktopRect();
    Integer x = area.Left + (area.Width() - GetWidth()) / 2;
    Integer y = area.Top + (area.Height() - GetHeight()) / 2;
    // On a 1920 by 1080 area at the origin, 800 by 600 goes to 560, 240. A form 2000 wide would
    // start at -40 and is moved to the desktop's left edge: the top left corner, with the caption,
    // matters more than the centring.
    x = std::max(x, desktop.Left);
    y = std::max(y, desktop.Top);
    SetBounds(x, y, GetWidth(), GetHeight());
}

namespace {
// How long a window manager may take to say the frame of a window it has
// not framed yet (it lags on a busy machine).
constexpr int FrameAnswerTimeoutMs = 2000;
} // namespace

// A form reaching out of its monitor's work area (one designed for a larger
// screen, or placed beyond a smaller one) is moved into it and, where it is
// larger, shrunk to it, so its caption and every part a form's own scrolling
// or alignment brings into view can be reached. A form that lies within keeps
// its place and size. The frame counted is the one the window manager
// reports for the window (asked for before the window is first shown); with
// no manager, or none that answers, the designed one (TopLevelDecoration).
void TCustomForm::FitToWorkArea()
{
    // A form inside a parent has no place on the screen of its own, and a minimized or maximized
    // one is not placed by its bounds.
    if (GetParent() || FWindowState != wsNormal || !Screen->GetOnDisplay())
        return;
    const TRect bounds = GetBoundsRect();
    const TRect work = Screen->MonitorFromRect(bounds)->GetWorkareaRect();
    // Within a margin no frame reaches: no need to know the frame.
    constexpr Integer margin = 64;
    // This early way out also spares the common case the wait for the window manager's answer,
    // which may last until the timeout.
    if (bounds.Left >= work.Left + margin && bounds.Top >= work.Top + margin &&
        bounds.Right <= work.Right - margin && bounds.Bottom <= work.Bottom - margin)
        return;
    TRect designed, frame;
    if (HandleAllocated() && IsLiveWindow(GetHandle())) {
        const HWND h = GetHandle();
        designed = h->Decoration;
        // Without an answer both frames are the same, the corrections below cancel out and the
        // form's own bounds are compared.
        if (!WindowManagerFrame(WidgetOfWindow(h), frame, FrameAnswerTimeoutMs))
            frame = designed;
    }
    // The window as the screen will show it: the client area where the
    // designed frame puts it, the manager's frame around that.
    const TRect shown(bounds.Left + designed.Left - frame.Left,
                      bounds.Top + designed.Top - frame.Top,
                      bounds.Right - designed.Right + frame.Right,
                      bounds.Bottom - designed.Bottom + frame.Bottom);
    if (shown.Left >= work.Left && shown.Top >= work.Top && shown.Right <= work.Right &&
        shown.Bottom <= work.Bottom)
        return;
    const Integer width = std::min(shown.Width(), work.Width());
    const Integer height = std::min(shown.Height(), work.Height());
    // Width and height are limited first, so the upper bound of the clamp cannot fall below the
    // lower one. On a work area from 0 to 1024 a form at 100 that is 1000 wide goes to 24 and
    // keeps its width.
    const Integer left = std::clamp(shown.Left, work.Left, work.Right - width);
    const Integer top = std::clamp(shown.Top, work.Top, work.Bottom - height);
    // Undoes the conversion above, since SetBounds counts the designed frame. With a designed left
    // frame of 4 and a real one of 8, bounds at 100 are shown at 96, and 96 - 4 + 8 gives 100
    // again.
    SetBounds(left - designed.Left + frame.Left, top - designed.Top + frame.Top,
              width - frame.Left - frame.Right + designed.Left + designed.Right,
              height - frame.Top - frame.Bottom + designed.Top + designed.Bottom);
}

TCanvas* TCustomForm::GetCanvas() const
{
    return FCanvas.get();
}

void TCustomForm::PaintWindow(HDC DC)
{
    // The DC is lent for this one painting: the canvas must drop it on both ways out, or later
    // drawing would go to a DC that is no longer valid.
    FCanvas->Lock();
    FCanvas->SetHandle(DC);
    try {
        Paint();
    } catch (...) {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
        throw;
    }
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

// ---------------------------------------------------------------------------
// 4. Activation and focus

void TCustomForm::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    if (Value) {
        // The previous form is deactivated before this one is entered in Screen, so its
        // OnDeactivate runs before this form's OnActivate and two forms do not count as active at
        // once.
        TCustomForm* previous = Screen->GetActiveCustomForm();
        if (previous && previous != this)
            previous->SetActive(false);
        // Set before the window calls below: an activation message that they cause finds the state
        // already reached and returns at the first test.
        FActive = true;
        Screen->SetActiveCustomForm(this);
        // A form without a chosen control starts on the first one in tab order that can take the
        // focus.
        if (!FActiveControl) {
            TWinControl* first = FindNextControl(nullptr, true, true, false);
            if (first && first->CanFocus())
                FActiveControl = first;
        }
        if (HandleAllocated())
            SetActiveWindow(GetHandle());
        SetWindowFocus();
        Activate();
    } else {
        FActive = false;
        Deactivate();
        // Tested only after OnDeactivate, whose handler may have made another form the active one;
        // that entry must not be wiped out.
        if (Screen->GetActiveCustomForm() == this)
            Screen->SetActiveCustomForm(nullptr);
    }
}

void TCustomForm::Activate()
{
    try {
        if (OnActivate)
            OnActivate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::Deactivate()
{
    try {
        if (OnDeactivate)
            OnDeactivate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::SetWindowFocus()
{
    // The form's own window takes the focus when there is no active control or it cannot be
    // focused at the moment, so keys still reach the form.
    TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : this;
    if (target->HandleAllocated() && target->GetShowing())
        ::SetFocus(target->GetHandle());
}

void TCustomForm::WMActivate(TMessage& Message)
{
    // The low word holds the kind of activation; the high word tells whether the window is
    // minimized and must not take part in the comparison.
    SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (Control == FActiveControl)
        return;
    // While loading, controls may not be visible or enabled yet, so CanFocus is not asked; that
    // the control lies in this form is checked either way. The form itself is refused as its own
    // active control.
    const bool loading = GetComponentState().Contains(csLoading);
    if (Control &&
        (Control == this || GetParentForm(Control) != this || (!loading && !Control->CanFocus())))
        throw EInvalidOperation(SCannotFocus);
    FActiveControl = Control;
    if (Control)
        FreeNotification(Control);
    // In an inactive form the choice is just remembered; SetActive moves the focus to it later.
    if (!loading && FActive)
        SetWindowFocus();
}

bool TCustomForm::AssignActiveControl(TWinControl* Control)
{
    // The quiet counterpart of SetActiveControl: a control from elsewhere gives false instead of
    // an exception, CanFocus is not asked and the window focus does not move.
    if (Control && (Control == this || GetParentForm(Control) != this))
        return false;
    FActiveControl = Control;
    if (Control)
        FreeNotification(Control);
    return true;
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    if (!TWinControl::SetFocusedControl(Control))
        return false;
    // When the form's own window gets the focus, the last active control stays remembered.
    if (Control != this)
        FActiveControl = Control;
    if (Control)
        FreeNotification(Control);
    Screen->SetActiveControl(Control);
    return true;
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    // Both are read before SetActiveControl, which changes FActiveControl and returns without
    // moving the focus when the control is unchanged.
    const bool wasActive = FActive;
    const bool alreadyActive = Control && Control == FActiveControl;
    SetActiveControl(Control);
    if (!wasActive)
        SetFocus();
    else if (alreadyActive && !Control->Focused() && Control->CanFocus())
        // The form still counts the control as focused while the window
        // focus went elsewhere (a child editor, say): move it back.
        SetWindowFocus();
}

void TCustomForm::SetFocus()
{
    if (FActive)
        return;
    // Raised for a hidden or disabled form; one that is active already returns above without this
    // test.
    if (!(GetVisible() && GetEnabled()))
        throw EInvalidOperation(SCannotFocus);
    SetActive(true);
}

// ---------------------------------------------------------------------------
// 5. Closing and modal loops

bool TCustomForm::CloseQuery()
{
    // Without a handler the form may close.
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::Close()
{
    // A modal form does not close here: the result ends the loop's wait, and CloseModal then asks
    // OnCloseQuery and OnClose, so they are asked once and not twice.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // Closing the main form ends the program, whichever action OnClose chose, unless it was
    // caNone.
    if (Application->GetMainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::WMClose(TMessage&)
{
    Close();
}

void TCustomForm::Release()
{
    // Posted, not done at once, so a form can release itself from one of its own handlers: the
    // calls still running on it return before CMRelease frees it.
    PostMessage(GetHandle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&)
{
    Free();
}

// The end of a modal loop: OnCloseQuery and OnClose decide; a refusal or
// an exception (shown) keeps the form open.
void TCustomForm::CloseModal()
{
    try {
        // caNone stands for a refusal, by either handler. It sets the result back to mrNone, which
        // keeps the modal loop going.
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone)
            FModalResult = mrNone;
        else if (action == caFree)
            Release();
    } catch (...) {
        FModalResult = mrNone;
        Application->HandleException(this);
    }
}

namespace {

// The other forms' windows take no input while a modal form shows.
std::vector<HWND> DisableOtherForms(TCustomForm* Modal)
{
    std::vector<HWND> disabled;
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i) {
        TCustomForm* form = Screen->GetCustomForms(i);
        if (form == Modal || !form->HandleAllocated() || !form->GetVisible())
            continue;
        const HWND window = form->GetHandle();
        // Only windows disabled here are listed. With a second modal form over a first, the main
        // form is disabled already and stays so when the second closes; just the first one's
        // window is enabled again.
        if (IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            disabled.push_back(window);
        }
    }
    return disabled;
}

void EnableFormWindows(const std::vector<HWND>& Windows)
{
    for (const HWND window : Windows)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
}

bool IsLiveForm(TCustomForm* Form)
{
    // Compares addresses and never looks into Form, so it can be asked about a pointer whose form
    // may be gone.
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i)
        if (Screen->GetCustomForms(i) == Form)
            return true;
    return false;
}

} // namespace

TModalResult TCustomForm::ShowModal()
{
    // The form must be hidden, since showing it is part of the loop, and enabled; one already
    // modal cannot be entered a second time.
    if (GetVisible() || !GetEnabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation(SCannotShowModal);
    CancelMouseMode();
    CancelHint();

    FFormState.Include(fsModal);
    TCustomForm* const previous = Screen->GetActiveCustomForm();
    const TCursor savedCursor = Screen->GetCursor();
    Screen->SetCursor(crDefault);
    const std::vector<HWND> disabled = DisableOtherForms(this);
    TModalResult result = mrNone;
    auto restore = [&] {
        // Runs on both ways out, so an exception in OnModalEnd is shown here and cannot keep the
        // cursor and the other windows from being restored.
        try {
            if (Application->OnModalEnd)
                Application->OnModalEnd(this);
        } catch (...) {
            Application->HandleException(this);
        }
        Screen->SetCursor(savedCursor);
        // The windows are enabled before the previous form is activated, because a disabled window
        // cannot take the focus. That form may have been freed meanwhile, hence the IsLiveForm
        // test before it is touched.
        EnableFormWindows(disabled);
        FFormState.Exclude(fsModal);
        if (previous && previous != this && IsLiveForm(previous) && previous->GetVisible())
            previous->SetActive(true);
    };
    try {
        if (Application->OnModalBegin)
            Application->OnModalBegin(this);
        // Reset before Show, so a result set in OnShow counts and ends the loop at once.
        FModalResult = mrNone;
        Show();
        // Asked after every message; the close is decided once.
        bool ended = false;
        Application->RunModalLoop(this, [this, &ended] {
            // Without this memory another call after the end would run CloseModal, and with it
            // OnCloseQuery and OnClose, again.
            if (ended)
                return true;
            // When the program is ending the form is cancelled without asking it, so a handler
            // cannot hold the loop open.
            if (Application->GetTerminated())
                FModalResult = mrCancel;
            else if (FModalResult != mrNone)
                CloseModal();
            ended = FModalResult != mrNone;
            return ended;
        });
        // Taken before Hide, whose OnHide handler could still change FModalResult.
        result = FModalResult;
        Hide();
    } catch (...) {
        // A second failure while hiding is dropped, so that the caller gets the first exception.
        try {
            Hide();
        } catch (...) {
        }
        restore();
        throw;
    }
    restore();
    return result;
}

// ---------------------------------------------------------------------------
// 6. TForm's published properties, GetParentForm

void TForm::Publish(TPublisher<TForm>& p)
{
    STATION_PROPERTY(p, ActiveControl);
    STATION_PROPERTY(p, AutoScroll).Default(false);
    STATION_PROPERTY(p, BorderIcons);
    STATION_PROPERTY(p, BorderStyle).Default(bsSizeable);
    STATION_PROPERTY(p, ClientHeight).Stored(false);
    STATION_PROPERTY(p, ClientWidth).Stored(false);
    STATION_PROPERTY(p, FormStyle).Default(fsNormal);
    STATION_PROPERTY(p, KeyPreview).Default(false);
    STATION_PROPERTY(p, OldCreateOrder).Default(false);
    // Not stored as a property, as DefineProperties writes it itself, next to TextHeight.
    STATION_PROPERTY(p, PixelsPerInch).Stored(false);
    STATION_PROPERTY(p, Position).Default(poDesigned);
    STATION_PROPERTY(p, Scaled).Default(true);
    STATION_PROPERTY(p, WindowState).Default(wsNormal);
    STATION_EVENT(p, OnActivate);
    STATION_EVENT(p, OnClose);
    STATION_EVENT(p, OnCloseQuery);
    STATION_EVENT(p, OnCreate);
    STATION_EVENT(p, OnDeactivate);
    STATION_EVENT(p, OnDestroy);
    STATION_EVENT(p, OnHide);
    STATION_EVENT(p, OnPaint);
    STATION_EVENT(p, OnShow);
    STATION_EVENT(p, OnShortCut);
}

// ---------------------------------------------------------------------------
// 7. Shortcuts and actions

bool TCustomForm::IsShortCut(TWMKey& Message)
{
    bool handled = false;
    // The form's handler is asked before the action lists and can claim the key by setting
    // handled.
    if (OnShortCut)
        OnShortCut(Message, handled);
    if (handled)
        return true;
    const TShiftState shift = KeyDataToShiftState(Message.KeyData);
    for (Integer i = 0; i < GetComponentCount(); ++i) {
        // Only action lists the form owns are asked, in the order of its components; the first
        // that takes the key ends the search.
        auto* list = dynamic_cast<TCustomActionList*>(GetComponents(i));
        if (list && list->IsShortCut(static_cast<Word>(Message.CharCode), shift))
            return true;
    }
    return false;
}

namespace {

void FormUpdateActionClients(TWinControl* Container)
{
    // Nothing inside a hidden container is updated, which also ends the descent into pages that
    // are not showing.
    if (!Container->GetShowing())
        return;
    for (Integer i = 0; i < Container->GetControlCount(); ++i) {
        TControl* control = Container->GetControls(i);
        if (control->GetControlStyle().Contains(csActionClient) && control->GetVisible())
            control->InitiateAction();
        if (auto* container = dynamic_cast<TWinControl*>(control))
            FormUpdateActionClients(container);
    }
}

// A control (or the form) that takes the action: HandlesTarget and its
// ExecuteTarget / UpdateTarget.
bool FormOfferAction(TControl* Control, TBasicAction* Action, bool Execute)
{
    if (!Control)
        return false;
    return Execute ? Control->ExecuteAction(Action) : Control->UpdateAction(Action);
}

bool FormOfferActionToClients(TWinControl* Container, TBasicAction* Action, bool Execute)
{
    if (!Container->GetShowing())
        return false;
    for (Integer i = 0; i < Container->GetControlCount(); ++i) {
        TControl* control = Container->GetControls(i);
        // Depth first: a control is asked before its children, and the first that takes the action
        // ends the whole walk.
        if (control->GetVisible() && FormOfferAction(control, Action, Execute))
            return true;
        if (auto* container = dynamic_cast<TWinControl*>(control);
            container && FormOfferActionToClients(container, Action, Execute))
            return true;
    }
    return false;
}

} // namespace

void TCustomForm::UpdateActions()
{
    // A form placed in another control does no pass of its own here, nor does one being designed.
    if (GetComponentState().Contains(csDesigning) || GetParent())
        return;
    InitiateAction();
    // Only a control linked to an action has anything to update; the walk
    // over every control ran on each idle pass.
    if (TControlActionLink::LiveCount() > 0)
        FormUpdateActionClients(this);
}

bool TCustomForm::DispatchActionToControls(TMessage& Message, bool Execute)
{
    if (GetComponentState().Contains(csDesigning) || !GetShowing())
        return false;
    auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
    if (!action)
        return false;
    // The order gives the focused control the first say, then the form, then the visible controls.
    // Each step runs only if the one before refused.
    return FormOfferAction(FActiveControl, action, Execute) ||
           FormOfferAction(this, action, Execute) ||
           FormOfferActionToClients(this, action, Execute);
}

void TCustomForm::CMActionExecute(TMessage& Message)
{
    // The result is set only when somebody took the action; otherwise it stays as the sender left
    // it.
    if (DispatchActionToControls(Message, true))
        Message.Result = 1;
}

void TCustomForm::CMActionUpdate(TMessage& Message)
{
    if (DispatchActionToControls(Message, false))
        Message.Result = 1;
}

namespace {

// References such as "FormMain.Edit1" and the unique names of a second
// instance of a form find the forms by name.
TComponent* FindGlobalForm(const String& Name)
{
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i) {
        TCustomForm* form = Screen->GetCustomForms(i);
        // The comparison ignores case. Unnamed forms are skipped, or an empty name would match the
        // first of them.
        if (!form->GetName().empty() && SameText(form->GetName(), Name))
            return form;
    }
    return nullptr;
}

// The variable exists for its initializer, which registers the lookup during static
// initialization, before forms are loaded.
[[maybe_unused]] const bool FormsFindGlobalRegistered = [] {
    RegisterFindGlobalComponentProc(&FindGlobalForm);
    return true;
}();

} // namespace

TCustomForm* GetParentForm(TControl* Control)
{
    if (!Control)
        return nullptr;
    // The climb goes to the outermost parent: a control in a form embedded in another yields the
    // outer one. A form without a parent yields itself, and a control whose outermost parent is no
    // form yields null.
    TControl* top = Control;
    while (top->GetParent())
        top = top->GetParent();
    return dynamic_cast<TCustomForm*>(top);
}

TCustomForm* ValidParentForm(TControl* Control)
{
    TCustomForm* form = GetParentForm(Control);
    // For callers that cannot go on without a form. A null control is reported with an empty name.
    if (!form)
        throw EInvalidOperation(Format(SParentRequired, {Control ? Control->GetName() : String()}));
    return form;
}

bool IsAccel(Word VK, const String& Str)
{
    // The character after the first single '&' ("&&" stands for '&').
    for (std::size_t i = 0; i + 1 < Str.size(); ++i) {
        if (Str[i] != '&')
            continue;
        if (Str[i + 1] == '&') {
            // Skips the second '&' of the pair, so it is not taken for a mark: in "A && &B" the
            // accelerator is B. A single '&' at the end marks nothing.
            ++i;
            continue;
        }
        const auto accel = static_cast<unsigned char>(Str[i + 1]);
        // Case is ignored for ASCII alone; other codes must be equal.
        if (accel >= 0x80 || VK >= 0x80)
            return accel == VK;
        return std::toupper(accel) == std::toupper(static_cast<unsigned char>(VK));
    }
    return false;
}
